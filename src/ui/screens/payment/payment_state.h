#pragma once

#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/models/new_customer_model.h"
#include "core/models/order_type.h"
#include "core/models/pos_order_model.h"
#include "core/observable.h"
#include "core/order/order_price_summary_model.h"
#include "ui/models/confirm_choice.h"

namespace kelvora {

class OrderAdjustments;
class ServiceRegistry;

// The tender sections, in the order of their buttons.
enum class PaymentOptionType { CASH, CARD, ONLINE, OTHER };
inline constexpr PaymentOptionType kAllPaymentOptions[] = {PaymentOptionType::CASH, PaymentOptionType::CARD,
                                                           PaymentOptionType::ONLINE, PaymentOptionType::OTHER};
QString paymentOptionName(PaymentOptionType type);

// What the payment screen needs from outside, injected so that tests answer without widgets.
struct PaymentHooks {
  ConfirmChoice confirm;
  std::function<void(const QString& text)> toast;
  // Prints the bill of `order`; `handedOver` runs once it is on its way. The error says why it was not built.
  std::function<std::expected<void, QString>(const PosOrderModel& order, std::function<void()> handedOver)> printBill;
  // Leaves the screen: to the order place screen on `homeOn`, or back when none.
  std::function<void(std::optional<OrderType> homeOn)> leave;
};

// The payment screen without a widget: the order it settles (read from OrderService by local_id at every
// change, so never a stale copy, also once the order is paid and has left the open list), the selected
// guest and its price summary, and every action of the guest, summary and tender panes.
class PaymentState : public QObject {
  Q_OBJECT
 public:
  struct Row {
    QString key;
    QString value;
  };

  PaymentState(ServiceRegistry& services, std::string localId, PaymentHooks hooks, QObject* parent = nullptr);

  const std::string& localId() const { return localId_; }
  // The order as stored now, or none when it is no longer stored (or cannot be read).
  const std::optional<PosOrderModel>& order() const { return order_; }
  const GuestModel* selectedGuest() const;
  const OrderPriceSummaryModel& summary() const { return summary_; }
  // Tenders take no input: the selected guest (or the whole order) is paid.
  bool inert() const;

  // Guest and item pane.
  // Opening selects the whole table, whatever the billing screen had selected.
  void selectWholeTable();
  std::vector<const GuestModel*> listedGuests() const;
  void tapGuest(const std::string& guestId);
  // "Send <name> items to whole table": on a named, unpaid guest with fired lines.
  bool canSendToWholeTable() const;
  void sendItemsToWholeTable();
  // "Split Bill": on the whole table when exactly two guests are listed.
  bool canSplit() const;
  void splitBill(int64_t shares);
  void askRemoveSplit();
  // "Update Guest Details": the selected guest, whose details a customer found or saved with the back
  // office will replace; none while it takes no changes (paid).
  std::optional<std::string> guestForDetails() const;
  ServiceRegistry& services() const { return services_; }
  // The guest's customer_id, name and contact number become the customer's; refused (with a toast)
  // when the guest was paid or removed while the customer dialog was open.
  bool linkCustomer(const std::string& guestId, const NewCustomerModel& customer);
  // Each share of a split bill: the balance divided by the number of shares.
  QString splitShareText() const;

  // Tender pane.
  PaymentOptionType option() const { return option_; }
  void selectOption(PaymentOptionType option);
  std::vector<double> quickAmounts() const;
  bool isCurrentCash(double amount) const;
  void setCash(double amount);
  void removeCash();
  void tapLoyalty();
  void tapWallet();
  // Card and online forms: the field rules and the submits, which store nothing when a rule fails.
  static std::optional<QString> checkTransactionNumber(const QString& text);
  static std::optional<QString> checkProvider(const QString& text);
  static std::optional<QString> checkAmount(const QString& text);
  bool submitCard(const QString& transactionNumber, const QString& amount);
  void askRemoveCard();
  bool submitOnline(const QString& provider, const QString& transactionId, const QString& amount);
  void askRemoveOnline();
  // "Credit Tender" and "Discount": open their dialog (`open`) when there is none, else ask to remove it.
  void tapCredit(const std::function<void()>& open);
  void applyCredit(double amount, const QString& note);
  void tapDiscount(const std::function<void()>& open);
  // The order's discount and charges, as the discount and charge dialogs change them; they take nothing
  // while the selected guest is paid.
  OrderAdjustments& adjustments() const { return *adjustments_; }

  // Summary pane.
  QString headerText() const;
  std::vector<Row> chargeRows() const;  // sub total to delivery and other charges
  std::vector<Row> totalRows() const;   // total, round adjust, rounded total
  std::vector<Row> tenderRows() const;  // received amounts
  QString balanceText() const;
  bool showsPaid() const;
  bool showsCompletion() const;
  // "Complete Payment & Print Paid Bill": asks, then settles the guest and prints its paid bill.
  void complete();
  // "Print Pending / Due Bill".
  void printDueBill();
  bool printing() const { return printing_; }
  // A tap on the header card.
  void leave();

 Q_SIGNALS:
  // The order, the selection or the tender section changed.
  void changed();
  void printingChanged(bool printing);

 private:
  void reload(bool taxesChanged = false);
  void store(const PosOrderModel& order);
  // Selecting a guest of a settled order only changes what this screen shows: storing it would change
  // an order the back office already has, and send it again.
  void select(std::optional<std::string> guestId);
  void changeGuest(GuestModel::Changes changes);
  void print(const PosOrderModel& order);
  void setPrinting(bool printing);

  ServiceRegistry& services_;
  std::string localId_;
  PaymentHooks hooks_;
  std::optional<PosOrderModel> order_;
  std::optional<std::optional<std::string>> shownSelection_;  // of a settled order
  OrderPriceSummaryModel summary_;
  PaymentOptionType option_ = PaymentOptionType::CASH;
  bool printing_ = false;
  OrderAdjustments* adjustments_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

}  // namespace kelvora
