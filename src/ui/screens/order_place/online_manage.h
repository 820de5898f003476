#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/models/pos_order_model.h"
#include "core/online/app_order_rules.h"

class QLabel;
class QVBoxLayout;

namespace kelvora {

class CustomButton;
class FetchStatus;
class OnlineManageState;
class OnlineOrderService;
class OnlineOrderTile;
class OrderPlaceState;
class OrderSection;
class ServiceRegistry;

// Shows the app order of a local order in a dialog, its actions off (a long press on an order tile).
// Nothing happens for an order without one; one that does not read is said so.
void showAppOrderOf(QWidget* parent, const PosOrderModel& order);

// The App Order section of the home page: status buttons and booking-type buttons, then either the
// accepted local app orders as order tiles or the app orders the filters list as tiles in three columns.
class OnlineManage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kColumns = 3;

  OnlineManage(ServiceRegistry& services, OrderPlaceState& place, std::function<TimePoint()> now,
               QWidget* parent = nullptr);

  OnlineManageState& state() const { return *state_; }
  // The section is shown: the filters start over and the list is fetched.
  void open();

  OrderSection* acceptedSection() const { return accepted_; }
  CustomButton* statusButton(AppOrderStatus status) const;
  CustomButton* typeButton(AppOrderType type) const;
  FetchStatus* fetchStatus() const { return fetchStatus_; }
  QLabel* emptyLabel() const { return empty_; }
  // The tiles shown, in list order.
  std::vector<OnlineOrderTile*> tiles() const;
  int refreshAges();

 private:
  void refreshButtons();
  void refreshList();
  void askCancel(const AppOrderModel& order);

  ServiceRegistry& services_;
  OnlineManageState* state_ = nullptr;
  std::map<AppOrderStatus, CustomButton*> statusButtons_;
  std::map<AppOrderType, CustomButton*> typeButtons_;
  FetchStatus* fetchStatus_ = nullptr;
  QLabel* empty_ = nullptr;
  OrderSection* accepted_ = nullptr;
  QWidget* grid_ = nullptr;
  std::vector<QVBoxLayout*> columns_;
  std::vector<OnlineOrderTile*> shown_;  // in list order
};

}  // namespace kelvora
