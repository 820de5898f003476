#pragma once

#include <QFrame>

#include "core/models/app_order_model.h"
#include "core/online/app_order_rules.h"

class QLabel;
class QPushButton;

namespace kelvora {

// One app order as a grey card: its number, the OTP and total, the time, the booking type and status,
// the payment with its icon, and the actions its status offers. The actions hide while it is accepted.
class OnlineOrderTile : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kWidth = 340;

  OnlineOrderTile(const AppOrderModel& order, AppOrderActions actions, QWidget* parent = nullptr);

  const AppOrderModel& appOrder() const { return order_; }
  AppOrderActions actions() const { return actions_; }
  void setAccepting(bool accepting);
  bool accepting() const { return accepting_; }

  QLabel* statusLabel() const { return status_; }
  QLabel* paymentLabel() const { return payment_; }
  QLabel* totalLabel() const { return total_; }
  AppOrderPaymentIcon paymentIcon() const { return appOrderPaymentIcon(order_); }
  QWidget* actionRow() const { return actionRow_; }
  QLabel* acceptingNote() const { return acceptingNote_; }  // shown in place of the actions while accepting
  QPushButton* acceptButton() const { return accept_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* assignDeliveryButton() const { return assign_; }

 Q_SIGNALS:
  void acceptTapped();
  void cancelTapped();

 private:
  AppOrderModel order_;
  AppOrderActions actions_;
  bool accepting_ = false;
  QLabel* status_ = nullptr;
  QLabel* payment_ = nullptr;
  QLabel* total_ = nullptr;
  QWidget* actionRow_ = nullptr;
  QLabel* acceptingNote_ = nullptr;
  QPushButton* accept_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* assign_ = nullptr;
};

}  // namespace kelvora
