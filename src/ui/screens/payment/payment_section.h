#pragma once

#include <QWidget>

#include <map>
#include <string>
#include <vector>

class QLabel;
class QStackedWidget;

namespace kelvora {

class AppForm;
class CustomButton;
class CustomTextFormField;
class PaymentState;
enum class PaymentOptionType;

// The tender pane: the four option buttons and the section of the current one (cash, card, online,
// other). Its widgets are built once and follow the state, so a form being typed in keeps its text
// while the order changes; the whole pane takes no input while the selected guest is paid.
class PaymentSection : public QWidget {
  Q_OBJECT
 public:
  explicit PaymentSection(PaymentState& state, QWidget* parent = nullptr);

  CustomButton* optionButton(PaymentOptionType option) const { return options_.at(option); }
  QWidget* sections() const;
  QLabel* noGuestText() const { return noGuest_; }
  // Cash.
  const std::vector<CustomButton*>& quickButtons() const { return quick_; }
  CustomButton* customButton() const { return custom_; }
  CustomButton* removeCashButton() const { return removeCash_; }
  CustomButton* loyaltyButton() const { return loyalty_; }
  CustomButton* walletButton() const { return wallet_; }
  // Card.
  CustomTextFormField* cardTransactionField() const { return cardTxn_; }
  CustomTextFormField* cardAmountField() const { return cardAmount_; }
  CustomButton* cardSubmitButton() const { return cardSubmit_; }
  CustomButton* cardRemoveButton() const { return cardRemove_; }
  // Online.
  const std::vector<CustomButton*>& providerButtons() const { return providers_; }
  CustomTextFormField* onlineProviderField() const { return onlineProvider_; }
  CustomTextFormField* onlineTransactionField() const { return onlineTxn_; }
  CustomTextFormField* onlineAmountField() const { return onlineAmount_; }
  CustomButton* onlineSaveButton() const { return onlineSave_; }
  CustomButton* onlineRemoveButton() const { return onlineRemove_; }
  // Other.
  CustomButton* complementaryButton() const { return complementary_; }
  CustomButton* creditButton() const { return credit_; }
  CustomButton* discountButton() const { return discount_; }
  CustomButton* payoutButton() const { return payout_; }

 private:
  QWidget* buildCash();
  QWidget* buildCard();
  QWidget* buildOnline();
  QWidget* buildOther();
  void refresh();

  PaymentState& state_;
  std::string shownGuest_;  // the forms start empty for another guest
  QLabel* noGuest_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* scroll_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  std::map<PaymentOptionType, CustomButton*> options_;
  std::vector<CustomButton*> quick_;
  CustomButton* custom_ = nullptr;
  CustomButton* removeCash_ = nullptr;
  CustomButton* loyalty_ = nullptr;
  CustomButton* wallet_ = nullptr;
  QWidget* cardForm_ = nullptr;
  AppForm* cardFields_ = nullptr;
  CustomTextFormField* cardTxn_ = nullptr;
  CustomTextFormField* cardAmount_ = nullptr;
  CustomButton* cardSubmit_ = nullptr;
  CustomButton* cardRemove_ = nullptr;
  QWidget* onlineForm_ = nullptr;
  AppForm* onlineFields_ = nullptr;
  std::vector<CustomButton*> providers_;
  CustomTextFormField* onlineProvider_ = nullptr;
  CustomTextFormField* onlineTxn_ = nullptr;
  CustomTextFormField* onlineAmount_ = nullptr;
  CustomButton* onlineSave_ = nullptr;
  CustomButton* onlineRemove_ = nullptr;
  CustomButton* complementary_ = nullptr;
  CustomButton* credit_ = nullptr;
  CustomButton* discount_ = nullptr;
  CustomButton* payout_ = nullptr;
};

}  // namespace kelvora
