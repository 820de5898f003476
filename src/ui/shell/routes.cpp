/*
 * Builds the terminal's route table, in which each entry pairs a route path with the screen's type
 * name, a title and a builder that creates the screen from the page context. The page helper
 * decides at compile time whether a screen is given the route argument. Screens that take no
 * argument are still routed, and they are built without it. routeNames builds the whole table
 * again just to read the names; this creates the entries but no screens.
 */
#include "ui/shell/routes.h"

#include <type_traits>

#include "ui/screens/auth/add_branch_screen.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/branch_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/staff_selection_screen.h"
#include "ui/screens/backoffice/demo_screen.h"
#include "ui/screens/backoffice/manage_category_screen.h"
#include "ui/screens/backoffice/manage_product_screen.h"
#include "ui/screens/backoffice/ongoing_order_list_screen.h"
#include "ui/screens/backoffice/order_list_screen.h"
#include "ui/screens/backoffice/other_screen.h"
#include "ui/screens/backoffice/tax_list_screen.h"
#include "ui/screens/billing/billing_screen.h"
#include "ui/screens/customers/customer_list_screen.h"
#include "ui/screens/kitchen/course_manage_screen.h"
#include "ui/screens/kitchen/kitchen_display_screen.h"
#include "ui/screens/kitchen/kot_screen.h"
#include "ui/screens/marketplace/marketplace_screen.h"
#include "ui/screens/order_place/order_place_screen.h"
#include "ui/screens/payment/payment_screen.h"
#include "ui/screens/printers/discover_ip_screen.h"
#include "ui/screens/printers/discover_printer_screen.h"
#include "ui/screens/printers/printer_manage_screen.h"
#include "ui/screens/printers/ticket_group_manage_screen.h"
#include "ui/screens/shift/shift_end_screen.h"
#include "ui/screens/shift/shift_start_screen.h"
#include "ui/screens/sync/download_screen.h"
#include "ui/shell/navigator.h"

namespace kelvora {

namespace {

// Every entry made here has built set to true. The builder lambda captures nothing, so the
// std::function holds no state.
template <class Screen>
RouteEntry page(const char* route, const char* name, const char* title) {
  // Route and type name are converted as Latin-1, and the title, which people read, as UTF-8.
  return {QString::fromLatin1(route), QString::fromLatin1(name), QString::fromUtf8(title),
          [](PageContext& ctx, const RouteArgument& argument) -> QWidget* {
            // The test looks for a constructor taking PageContext& and const RouteArgument&. A
            // screen that has only (PageContext&) takes the else branch. The branch that is not
            // taken is never instantiated, so each screen needs only one of the two constructors.
            if constexpr (std::is_constructible_v<Screen, PageContext&, const RouteArgument&>) {
              return new Screen(ctx, argument);
            } else {
              // The argument is dropped here, so opening such a screen with an OrderId builds it
              // just as with no argument.
              return new Screen(ctx);
            }
          },
          true};
}

}  // namespace

// This order is the order routeNames reports, since the Navigator's QHash keeps none. The first
// entry's path equals kInitialRoute.
std::vector<RouteEntry> getPages() {
  return {
      page<OrderPlaceScreen>("/order-place", "OrderPlaceScreen", "Order Place"),
      page<BillingScreen>("/billing", "BillingScreen", "Billing"),
      page<ManageProductScreen>("/manage-product", "ManageProductScreen", "Manage Products"),
      page<ManageCategoryScreen>("/manage-category", "ManageCategoryScreen", "Manage Categories"),
      page<PaymentScreen>("/payment", "PaymentScreen", "Payment"),
      page<OrderListScreen>("/order-list", "OrderListScreen", "Order List"),
      page<ShiftStartScreen>("/shift-start", "ShiftStartScreen", "Shift Start"),
      page<ShiftEndScreen>("/shift-end", "ShiftEndScreen", "Shift End"),
      page<RegisterSelectionScreen>("/register-selection", "RegisterSelectionScreen", "Register Selection"),
      page<StaffSelectionScreen>("/staff-selection", "StaffSelectionScreen", "Staff Selection"),
      page<PasscodeScreen>("/passcode", "PasscodeScreen", "Passcode"),
      page<TaxListScreen>("/tax-list", "TaxListScreen", "Tax List"),
      page<OngoingOrderListScreen>("/ongoing-order-list", "OngoingOrderListScreen", "Ongoing Orders"),
      page<CourseManageScreen>("/course-manage", "CourseManageScreen", "Course Management"),
      page<KitchenDisplayScreen>("/kitchen-display", "KitchenDisplayScreen", "Kitchen Display"),
      page<TicketGroupManageScreen>("/ticket-group-manage", "TicketGroupManageScreen", "Ticket Groups"),
      page<OtherScreen>("/other-screen", "OtherScreen", "Other Settings"),
      page<PrinterManageScreen>("/printer-manage", "PrinterManageScreen", "Printers"),
      page<BranchScreen>("/branch", "BranchScreen", "Branch Manage"),
      page<AddBranchScreen>("/add-branch", "AddBranchScreen", "Add Branch"),
      page<DemoScreen>("/demo", "DemoScreen", "Demo"),
      page<AdminSignInScreen>("/admin-sign-in", "AdminSignInScreen", "Account Sign-In"),
      page<DiscoverIpScreen>("/discover-ip", "DiscoverIpScreen", "Discover Printer Address"),
      page<DiscoverPrinterScreen>("/discover-printer", "DiscoverPrinterScreen", "Discover Printers"),
      page<KotScreen>("/kot", "KotScreen", "Kitchen Order Tickets"),
      page<DownloadScreen>("/download", "DownloadScreen", "Download"),
      page<MarketplaceScreen>("/marketplace", "MarketplaceScreen", "Marketplace"),
      page<CustomerListScreen>("/customer-list", "CustomerListScreen", "Customers"),
  };
}

QStringList routeNames() {
  QStringList names;
  // The collected field is the route path, such as "/order-place", not pageName.
  for (const auto& r : getPages()) names << r.name;
  return names;
}

}  // namespace kelvora
