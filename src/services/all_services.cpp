/*
 * Registers every service with the same environment, then wires the services that depend on each
 * other through callbacks. The wiring runs only after all of them are added, so each registry.get
 * finds its service. The lambdas hold references to services the registry owns, so they stay valid
 * only as long as those services live.
 */
#include "services/all_services.h"

#include "net/api_manager.h"

#include "services/admin_service.h"
#include "services/category_service.h"
#include "services/customer_service.h"
#include "services/delivery_service.h"
#include "services/dine_in_service.h"
#include "services/marketplace_service.h"
#include "services/new_branch_service.h"
#include "services/online_order_service.h"
#include "services/order_service.h"
#include "services/other_charge_service.h"
#include "services/printer_service.h"
#include "services/product_service.h"
#include "services/register_service.h"
#include "services/serial_number_service.h"
#include "services/settings_service.h"
#include "services/shift_service.h"
#include "services/staff_service.h"
#include "services/table_service.h"
#include "services/tax_service.h"
#include "services/theme_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "services/timer_service.h"

namespace kelvora {

void addAllServices(ServiceRegistry& registry, ServiceEnv env) {
  registry.add<ThemeService>(env);
  registry.add<DineInService>(env);
  registry.add<OrderService>(env);
  registry.add<DeliveryService>(env);
  registry.add<ProductService>(env);
  registry.add<CategoryService>(env);
  registry.add<TableService>(env);
  registry.add<RegisterService>(env);
  registry.add<StaffService>(env);
  registry.add<OtherChargeService>(env);
  registry.add<TaxService>(env);
  registry.add<OnlineOrderService>(env);
  registry.add<TicketGroupService>(env);
  registry.add<TicketProductService>(env);
  registry.add<PrinterService>(env);
  registry.add<AdminService>(env);
  registry.add<SettingsService>(env);
  registry.add<SerialNumberService>(env);
  registry.add<ShiftService>(env);
  registry.add<TimerService>(env);
  registry.add<CustomerService>(env);
  registry.add<NewBranchService>(env);
  registry.add<MarketplaceService>(env);

  // Every request carries the signed-in account and branch; the token only while in memory.
  auto& admin = registry.get<AdminService>();
  auto& branch = registry.get<NewBranchService>();
  // Called for each request, so the session reflects the account and branch of that moment; with
  // no account or no branch, the matching fields keep ApiSession's defaults.
  env.api.setSessionProvider([&admin, &branch] {
    ApiSession session;
    if (const auto& a = admin.admin.get()) {
      session.clientUserId = a->id;
      session.token = a->jwt;
    }
    if (const auto& b = branch.selectedBranch.get()) session.branchId = b->id;
    return session;
  });
  // Ending a shift uploads the paid orders first and waits for it.
  auto& orders = registry.get<OrderService>();
  registry.get<DineInService>().attach(orders, registry.get<TableService>(), registry.get<SerialNumberService>());
  // ShiftService gets the upload as a callable and needs no reference to OrderService.
  registry.get<ShiftService>().setOrderUpload([&orders] { return orders.orderSyncOnline(); });
  registry.get<RegisterService>().setShiftOpen(
      [&shifts = registry.get<ShiftService>()] { return shifts.shift.get() != nullptr; });
  // A 401 seen while ending a shift signs the account out through AdminService.
  registry.get<ShiftService>().setOnSignInExpired([&admin] { admin.signInExpired(); });
  // Firing an app order's lines and completing its KOT tell the back office how far it has come.
  auto& online = registry.get<OnlineOrderService>();
  orders.setAppOrderInProcessReporter([&online](const std::string& appOrderId) {
    // The reporter's future carries only true or false: true when the back office accepted the
    // in-process report.
    return online.inProcessOrder(appOrderId).then([](const ActionResult& result) { return result.has_value(); });
  });
  orders.setAppOrderOutForDeliveryReporter([&online](const std::string& appOrderId) {
    // The out-for-delivery outcome is passed through OnlineOrderService::agreement rather than
    // reduced to a plain success flag.
    return online.outForDeliveryOrder(appOrderId).then(&OnlineOrderService::agreement);
  });
}

}  // namespace kelvora
