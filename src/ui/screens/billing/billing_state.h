#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/models/addons_model.h"
#include "core/models/category_model.h"
#include "core/models/course_type.h"
#include "core/models/kot_notes_model.h"
#include "core/models/menu_type.h"
#include "core/models/pos_order_model.h"
#include "core/models/product_model.h"
#include "core/models/table_model.h"
#include "core/observable.h"
#include "services/future_guard.h"
#include "services/generate_and_print_kot.h"
#include "ui/shell/route_argument.h"

namespace kelvora {

class ServiceRegistry;

// What the billing screen's state asks of the window: pages, questions, toasts and the dialogs that
// give a value back. Tests answer them at once; the screen shows the real dialogs.
struct BillingHooks {
  std::function<void(const QString& route, const RouteArgument& argument)> push;
  // Back to `route` (the order place page) in place of the pages above it.
  std::function<void(const QString& route, const RouteArgument& argument)> replace;
  // Asks `question`; `answer(true)` only on "Yes".
  std::function<void(const QString& question, std::function<void(bool yes)> answer)> confirm;
  std::function<void(const QString& text)> toast;
  // The add-on dialog: the chosen add-ons, or none when a group was outside its limits.
  std::function<void(const ProductModel& product, std::function<void(std::optional<std::vector<AddonsModel>>)>)>
      chooseAddons;
  // The quantity pad: the whole number entered, or none ("Back").
  std::function<void(std::function<void(std::optional<int64_t>)>)> askQuantity;
};

// The billing screen without a widget: the order it shows (always the stored one, found by local_id),
// the product filters, and every action of the order panel. Each change is a new order handed to
// OrderService.updateOrder, built on the order as stored at that moment, so that nothing changed
// meanwhile (by a dialog, another screen or a fire-all) is overwritten.
class BillingState : public QObject {
  Q_OBJECT
 public:
  BillingState(ServiceRegistry& services, std::string localId, BillingHooks hooks, QObject* parent = nullptr);

  ServiceRegistry& services() const { return services_; }
  const std::string& localId() const { return localId_; }
  // The order as stored now; none once it is no longer stored.
  const std::optional<PosOrderModel>& order() const { return order_; }
  const std::optional<TableAndGroupModel>& table() const { return table_; }
  QString placeName() const;
  QString ageText() const;
  QString payLabel() const;
  bool isAppOrder() const { return order_ && order_->appOrder.has_value(); }

  // Filters of the product grid.
  const std::optional<CategoryModel>& selectedCategory() const { return selectedCategory_; }
  MenuType selectedMenuType() const { return menuType_; }
  const std::string& searchText() const { return search_; }  // trimmed and lower-cased
  void changeCategory(std::optional<CategoryModel> category);
  // The overlay's and the sheet's category tile: the selected one clears the filter, another sets it.
  void tapCategory(const CategoryModel& category);
  void changeMenuType(MenuType type);
  // A meal-time chip of the filter sheet: the selected one resets to ALL.
  void tapMenuTypeChip(MenuType type);
  void setSearchText(const QString& text);
  // Whether the grid shows the product at `row` of the product list (names are read once per change).
  bool productShownAt(std::size_t row) const;
  // How many products the filters keep (for tests and the benchmark).
  std::size_t shownProductCount() const;

  bool categoryPanelOpen() const { return categoryPanelOpen_; }
  void setCategoryPanelOpen(bool open);
  bool orderPanelRight() const { return orderPanelRight_; }
  void toggleSide(bool right);
  // A swipe: to the right opens the overlay; to the left closes it or, when closed, leaves the screen.
  void swipe(bool toTheRight);

  // Actions of the product section.
  void tapProduct(const ProductModel& product, int64_t quantity = 1);
  // "Item Code": true when the text named products, which were added (the field is then cleared).
  bool itemCodeChanged(const QString& text);

  // Actions of the order panel.
  void tapLock();
  void addGuest();
  void tapLine(const std::string& lineId);
  void removeLine(const std::string& lineId);
  void fireAll();
  // A course button of the panel: asks, then fires that course alone and holds the later ones.
  void fireCourse(CourseType course);
  // One course button: "Main Course", held or not.
  struct CourseFire {
    CourseType course = CourseType::STARTER;
    QString label;
    bool held = false;
    bool operator==(const CourseFire&) const = default;
  };
  // The courses the panel offers to fire one by one, in course order: shown once the unfired lines
  // span two courses or a course is held; none for an app order, which goes to the kitchen whole.
  std::vector<CourseFire> courseFires() const;
  // The print icon of a KOT's dialog: that KOT again on the kitchen printers; a toast says how it went.
  void reprintKot(const std::string& kotLocalId);
  void printBill();
  void pay();
  void leave();
  bool isFiring() const { return firing_; }
  // From the print bill's YES until the bill is handed to the printers (its logo may be loading).
  bool isPrintingBill() const { return printingBill_; }

  // The guest list.
  void selectGuest(const std::string& guestId);
  void deleteGuest(const std::string& guestId);
  void updateGuest(const std::string& guestId, const QString& name, const QString& contactNo);
  void setGuestNotes(const std::string& guestId, const KotNotesModel& notes);
  // The new-order customer dialog's "Save Customer".
  void saveCustomer(const QString& name, const QString& phone);

  // Stores the order built from the stored one; false (and a toast) when the order is gone.
  bool change(const std::function<PosOrderModel(const PosOrderModel&)>& build);

 Q_SIGNALS:
  void orderChanged();
  void orderGone();
  void filterChanged();
  void categoryPanelChanged(bool open);
  void sideChanged(bool right);
  void guestAdded();
  void firingChanged(bool firing);
  void billPrintingChanged(bool printing);

 private:
  void follow();
  void rebuildNames();
  void applyAdd(const ProductModel& product, int64_t quantity, std::vector<AddonsModel> addons);
  // Follows one firing (the fire-all or a course) to its end and says how it went.
  void followFiring(QFuture<FireAllResult> firing);
  void say(std::string_view text);
  void setPrintingBill(bool printing);

  ServiceRegistry& services_;
  std::string localId_;
  BillingHooks hooks_;
  std::optional<PosOrderModel> order_;
  std::optional<TableAndGroupModel> table_;
  std::optional<CategoryModel> selectedCategory_;
  MenuType menuType_ = MenuType::ALL;
  std::string search_;
  std::vector<std::string> names_;  // searchable names, parallel to the product list
  bool categoryPanelOpen_ = false;
  bool orderPanelRight_ = true;
  bool firing_ = false;
  bool printingBill_ = false;
  std::vector<Subscription> subscriptions_;
  FutureGuard futures_;  // the answers this state waits on; cancelled before it goes
};

}  // namespace kelvora
