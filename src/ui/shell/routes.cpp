#include "ui/shell/routes.h"

#include "ui/shell/navigator.h"
#include "ui/shell/not_available_page.h"
#include "ui/screens/auth/add_branch_screen.h"
#include "ui/screens/auth/admin_sign_in_screen.h"
#include "ui/screens/auth/branch_screen.h"
#include "ui/screens/auth/staff_selection_screen.h"
#include "ui/screens/auth/passcode_screen.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/shift/shift_end_screen.h"
#include "ui/screens/shift/shift_start_screen.h"
#include "ui/screens/sync/download_screen.h"

namespace kelvora {

namespace {

// A page whose screen has not landed yet shows its name and a way back.
RouteEntry pending(const char* route, const char* page) {
  const QString pageName = QString::fromLatin1(page);
  return {QString::fromLatin1(route), pageName, [pageName](PageContext& ctx, const QVariant&) -> QWidget* {
            return new NotAvailablePage(pageName, ctx.navigator);
          }};
}

template <class Screen>
RouteEntry page(const char* route, const char* name) {
  return {QString::fromLatin1(route), QString::fromLatin1(name),
          [](PageContext& ctx, const QVariant&) -> QWidget* { return new Screen(ctx); }};
}

}  // namespace

std::vector<RouteEntry> getPages() {
  return {
      pending("/order-place", "OrderPlaceScreen"),
      pending("/billing", "BillingScreen"),
      pending("/manage-product", "ManageProductScreen"),
      pending("/manage-category", "ManageCategoryScreen"),
      pending("/payment", "PaymentScreen"),
      pending("/order-list", "OrderListScreen"),
      page<ShiftStartScreen>("/shift-start", "ShiftStartScreen"),
      page<ShiftEndScreen>("/shift-end", "ShiftEndScreen"),
      page<RegisterSelectionScreen>("/register-selection", "RegisterSelectionScreen"),
      page<StaffSelectionScreen>("/staff-selection", "StaffSelectionScreen"),
      page<PasscodeScreen>("/passcode", "PasscodeScreen"),
      pending("/tax-list", "TaxListScreen"),
      pending("/ongoing-order-list", "OngoingOrderListScreen"),
      pending("/course-manage", "CourseManageScreen"),
      pending("/kitchen-display", "KitchenDisplayScreen"),
      pending("/ticket-group-manage", "TicketGroupManageScreen"),
      pending("/other-screen", "OtherScreen"),
      pending("/printer-manage", "PrinterManageScreen"),
      page<BranchScreen>("/branch", "BranchScreen"),
      page<AddBranchScreen>("/add-branch", "AddBranchScreen"),
      pending("/demo", "DemoScreen"),
      page<AdminSignInScreen>("/admin-sign-in", "AdminSignInScreen"),
      pending("/discover-ip", "DiscoverIpScreen"),
      pending("/discover-printer", "DiscoverPrinterScreen"),
      pending("/kot", "KotScreen"),
      {QStringLiteral("/download"), QStringLiteral("DownloadScreen"),
       [](PageContext& ctx, const QVariant&) -> QWidget* { return new DownloadScreen(ctx); }},
      pending("/marketplace", "MarketplaceScreen"),
      pending("/customer-list", "CustomerListScreen"),
  };
}

}  // namespace kelvora
