#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kelvora {

class CustomButton;
class IconButton;
class PaymentState;

// The summary pane: the header card (back, the billed guests' names, the order settings), the amount
// rows, the balance box, "PAID" or the completion button, and "Print Pending / Due Bill".
class PaymentSummarySection : public QWidget {
  Q_OBJECT
 public:
  // `openSettings` opens the order settings panel for the order.
  PaymentSummarySection(PaymentState& state, std::function<void()> openSettings, QWidget* parent = nullptr);

  QLabel* noGuestText() const { return noGuest_; }
  QWidget* headerCard() const { return header_; }
  QLabel* headerText() const { return headerText_; }
  IconButton* settingsButton() const { return settings_; }
  QLabel* balanceBox() const { return balance_; }
  QLabel* paidBox() const { return paid_; }
  CustomButton* completeButton() const { return complete_; }
  CustomButton* printButton() const { return print_; }
  // Every row shown now, key and value joined by " : " (tests read the rows as text).
  QStringList rowTexts() const;

 private:
  void refresh();
  PaymentState& state_;
  QLabel* noGuest_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* header_ = nullptr;
  QLabel* headerText_ = nullptr;
  IconButton* settings_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  QLabel* balance_ = nullptr;
  QLabel* paid_ = nullptr;
  CustomButton* complete_ = nullptr;
  CustomButton* print_ = nullptr;
};

}  // namespace kelvora
