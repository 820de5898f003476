#pragma once

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/models/kot_model.h"
#include "core/models/pos_order_model.h"
#include "core/observable.h"
#include "services/action_result.h"
#include "services/fetch_result.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The terminal's local order list, the only owner of orders, and its exchange with the back office:
// the upload of paid orders and the download of the branch's uploaded orders.
class OrderService final : public Service {
 public:
  // Prints a new KOT with the order as it was before firing; started, not waited for.
  using KotPrinter = std::function<void(const KotModel& kot, const PosOrderModel& orderBeforeFiring)>;
  // Reports an app order (by its back-office id) as in process; yields true when the back office agreed.
  using AppOrderInProcessReporter = std::function<QFuture<bool>(const std::string& appOrderId)>;

  explicit OrderService(ServiceEnv env);
  void onReady() override;

  ObservableList<PosOrderModel> orderList;    // stored under "ORDER_LIST", in creation order
  ObservableList<PosOrderModel> dbOrderList;  // the branch's orders as last fetched; not stored

  // Appends the order and returns it (a paid order stamped with its paid time when it has none).
  PosOrderModel addOrder(PosOrderModel order);
  // Replaces, in place, every stored order with the same local_id; an order not in the list is ignored.
  // The order that becomes paid here gets "paid_at" = now; one already paid keeps its paid time.
  void updateOrder(const PosOrderModel& order);
  // Removes the first order with this local_id; nothing happens when there is none.
  void removeOrder(std::string_view localId);
  // The first order with this local_id, or none.
  std::optional<PosOrderModel> populate(std::string_view orderId) const;

  // Open (not paid) orders of one type, in list order.
  std::vector<PosOrderModel> allTakeoutOrder() const;
  std::vector<PosOrderModel> allDeliveryOrder() const;
  std::vector<PosOrderModel> allAppOrder() const;

  // Sends every paid order (POST "add_many_order_pos"), even when there is none. Done once the back
  // office accepted them; a refusal fails like an unreachable back office. Orders are neither removed
  // nor marked either way: the next upload sends every paid order again.
  QFuture<ActionResult> orderSyncOnline();
  // GET "get_all_order_pos" into dbOrderList. A failed or unreadable answer keeps the previous list.
  QFuture<FetchResult<std::vector<PosOrderModel>>> getAllDbOrder();

  // Hooks of the fire-all operation, filled by the printing and online-order parts at start-up.
  void setKotPrinter(KotPrinter printer) { kotPrinter_ = std::move(printer); }
  const KotPrinter& kotPrinter() const { return kotPrinter_; }
  void setAppOrderInProcessReporter(AppOrderInProcessReporter reporter) { inProcessReporter_ = std::move(reporter); }
  const AppOrderInProcessReporter& appOrderInProcessReporter() const { return inProcessReporter_; }

  const Clock& clock() const { return clock_; }
  // The back office's base URL, for pages that show its media.
  const std::string& apiBaseUrl() const;
  // Continuations of this service's asynchronous work run on the UI thread and end with the service.
  QObject* context() { return &context_; }

 private:
  void _handleStorage();
  std::vector<PosOrderModel> openOrdersOf(OrderType type) const;
  PosOrderModel withPaidTime(PosOrderModel order) const;

  const Clock& clock_;
  ApiManager& api_;
  StoredList<PosOrderModel> orderListStorage_;
  KotPrinter kotPrinter_;
  AppOrderInProcessReporter inProcessReporter_;
  QObject context_;
};

}  // namespace kelvora
