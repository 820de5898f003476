#include "ui/shell/routes.h"

#include <type_traits>

#include "ui/screens/auth/add_branch_screen.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/branch_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/staff_selection_screen.h"
#include "ui/screens/order_place/order_place_screen.h"
#include "ui/screens/payment/payment_screen.h"
#include "ui/screens/shift/shift_end_screen.h"
#include "ui/screens/shift/shift_start_screen.h"
#include "ui/screens/sync/download_screen.h"
#include "ui/shell/navigator.h"
#include "ui/shell/not_available_page.h"

namespace kelvora {

namespace {

// A page whose screen has not landed yet: its title and the ways to the pages that are built.
RouteEntry pending(const char* route, const char* page, const char* title) {
  const QString pageTitle = QString::fromUtf8(title);
  return {QString::fromLatin1(route), QString::fromLatin1(page), pageTitle,
          [pageTitle](PageContext& ctx, const RouteArgument& argument) -> QWidget* {
            return new NotAvailablePage(pageTitle, ctx.navigator, argument);
          },
          false};
}

template <class Screen>
RouteEntry page(const char* route, const char* name, const char* title) {
  return {QString::fromLatin1(route), QString::fromLatin1(name), QString::fromUtf8(title),
          [](PageContext& ctx, const RouteArgument& argument) -> QWidget* {
            if constexpr (std::is_constructible_v<Screen, PageContext&, const RouteArgument&>) {
              return new Screen(ctx, argument);
            } else {
              return new Screen(ctx);
            }
          },
          true};
}

}  // namespace

std::vector<RouteEntry> getPages() {
  return {
      page<OrderPlaceScreen>("/order-place", "OrderPlaceScreen", "Order Place"),
      pending("/billing", "BillingScreen", "Billing"),
      pending("/manage-product", "ManageProductScreen", "Manage Products"),
      pending("/manage-category", "ManageCategoryScreen", "Manage Categories"),
      page<PaymentScreen>("/payment", "PaymentScreen", "Payment"),
      pending("/order-list", "OrderListScreen", "Order List"),
      page<ShiftStartScreen>("/shift-start", "ShiftStartScreen", "Shift Start"),
      page<ShiftEndScreen>("/shift-end", "ShiftEndScreen", "Shift End"),
      page<RegisterSelectionScreen>("/register-selection", "RegisterSelectionScreen", "Register Selection"),
      page<StaffSelectionScreen>("/staff-selection", "StaffSelectionScreen", "Staff Selection"),
      page<PasscodeScreen>("/passcode", "PasscodeScreen", "Passcode"),
      pending("/tax-list", "TaxListScreen", "Tax List"),
      pending("/ongoing-order-list", "OngoingOrderListScreen", "Ongoing Orders"),
      pending("/course-manage", "CourseManageScreen", "Course Management"),
      pending("/kitchen-display", "KitchenDisplayScreen", "Kitchen Display"),
      pending("/ticket-group-manage", "TicketGroupManageScreen", "Ticket Groups"),
      pending("/other-screen", "OtherScreen", "Other Settings"),
      pending("/printer-manage", "PrinterManageScreen", "Printers"),
      page<BranchScreen>("/branch", "BranchScreen", "Branch Manage"),
      page<AddBranchScreen>("/add-branch", "AddBranchScreen", "Add Branch"),
      pending("/demo", "DemoScreen", "Demo"),
      page<AdminSignInScreen>("/admin-sign-in", "AdminSignInScreen", "Account Sign-In"),
      pending("/discover-ip", "DiscoverIpScreen", "Discover Printer Address"),
      pending("/discover-printer", "DiscoverPrinterScreen", "Discover Printers"),
      pending("/kot", "KotScreen", "Kitchen Order Tickets"),
      page<DownloadScreen>("/download", "DownloadScreen", "Download"),
      pending("/marketplace", "MarketplaceScreen", "Marketplace"),
      pending("/customer-list", "CustomerListScreen", "Customers"),
  };
}

QStringList routeNames() {
  QStringList names;
  for (const auto& r : getPages()) names << r.name;
  return names;
}

}  // namespace kelvora
