// Outside its service a service's observable can be read and watched but not changed: screens change
// data only through service operations. Checked when compiling; tests seed values through
// test::seed.
#include <gtest/gtest.h>

#include "common/seed_for_test.h"
#include "services/admin_service.h"
#include "services/category_service.h"
#include "services/customer_service.h"
#include "services/delivery_service.h"
#include "services/marketplace_service.h"
#include "services/new_branch_service.h"
#include "services/online_order_service.h"
#include "services/other_charge_service.h"
#include "services/printer_service.h"
#include "services/product_service.h"
#include "services/register_service.h"
#include "services/serial_number_service.h"
#include "services/settings_service.h"
#include "services/shift_service.h"
#include "services/staff_service.h"
#include "services/tax_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "services/timer_service.h"

namespace kelvora {
namespace {

// ValueReadOnly holds only when get and subscribe compile on the type while neither set nor
// refresh does; each negated requires-clause stands on its own, so a single writable member is
// enough to make the concept fail.
template <class V>
concept ValueReadOnly = requires(V& v) {
  v.get();
  v.subscribe([](const auto&) {});
}
&&!requires(V & v) {
  // set is given v.get(), so the check looks for a setter that takes the observable's own value
  // type.
  v.set(v.get());
}
&&!requires(V & v) {
  v.refresh();
};

// ListReadOnly needs every reading member to compile and every mutating one below to fail; at(0)
// supplies an element of the list's own type for add, replaceAt and insert.
template <class L>
concept ListReadOnly = requires(L& l) {
  l.items();
  l.size();
  l.begin();
  l.subscribe([](const ListChange&) {});
  l.view();
}
&&!requires(L & l) {
  l.add(l.at(0));
}
&&!requires(L & l) {
  // The empty braced list would be accepted by any assign that takes a container, so this catches
  // assign whatever its exact parameter type.
  l.assign({});
}
&&!requires(L & l) {
  l.clear();
}
&&!requires(L & l) {
  l.removeAt(0);
}
&&!requires(L & l) {
  l.replaceAt(0, l.at(0));
}
&&!requires(L & l) {
  l.insert(0, l.at(0));
}
&&!requires(L & l) {
  l.refresh();
};

// Unlike the list's ListChange callback, subscribe here takes a callback with no arguments; set,
// remove and clear, given braced empty arguments, must all fail to compile.
template <class M>
concept MapReadOnly = requires(M& m) {
  m.entries();
  m.subscribe([] {});
}
&&!requires(M & m) {
  m.set({}, {});
}
&&!requires(M & m) {
  m.remove({});
}
&&!requires(M & m) {
  m.clear();
};

// Each member is checked through decltype of its declared type, so these asserts run at compile
// time and no service object is built.
static_assert(ValueReadOnly<decltype(AdminService::admin)>);
static_assert(ListReadOnly<decltype(CategoryService::categoryList)>);
static_assert(ListReadOnly<decltype(CustomerService::customers)>);
static_assert(ListReadOnly<decltype(DeliveryService::deliveryOrderList)>);
static_assert(ListReadOnly<decltype(MarketplaceService::providerNames)>);
static_assert(ListReadOnly<decltype(NewBranchService::branches)>);
static_assert(ValueReadOnly<decltype(NewBranchService::selectedBranch)>);
static_assert(ListReadOnly<decltype(OnlineOrderService::appOrders)>);
static_assert(ListReadOnly<decltype(OtherChargeService::otherChargeList)>);
static_assert(ListReadOnly<decltype(PrinterService::printers)>);
static_assert(ListReadOnly<decltype(ProductService::productList)>);
static_assert(ValueReadOnly<decltype(RegisterService::currentRegister)>);
static_assert(ValueReadOnly<decltype(RegisterService::posUser)>);
static_assert(ValueReadOnly<decltype(RegisterService::locked)>);
static_assert(ValueReadOnly<decltype(RegisterService::lastActivity)>);
static_assert(ValueReadOnly<decltype(RegisterService::restoring)>);
static_assert(ValueReadOnly<decltype(SerialNumberService::serialNumber)>);
static_assert(ValueReadOnly<decltype(SettingsService::settings)>);
static_assert(ValueReadOnly<decltype(ShiftService::shift)>);
static_assert(ListReadOnly<decltype(StaffService::staffList)>);
static_assert(ListReadOnly<decltype(TaxService::serviceTaxList)>);
static_assert(ListReadOnly<decltype(TicketGroupService::ticketGroups)>);
static_assert(MapReadOnly<decltype(TicketProductService::ticketProductMap)>);
static_assert(ValueReadOnly<decltype(TimerService::now)>);

// The plain observables stay writable: the checks above fail for a reason, not for a typo.
static_assert(!ValueReadOnly<Observable<int>>);
static_assert(!ListReadOnly<ObservableList<int>>);
static_assert(!MapReadOnly<ObservableMap<std::string, std::string>>);

// Empty tag type, used only as the owner parameter of OwnedList and OwnedValue.
struct Owner {};

TEST(ReadOnlyObservablesTest, ReadersWatchWhatTheOwnerOrASeedingTestChanges) {
  OwnedList<Owner, int> list;
  int notified = 0;
  auto watch = list.subscribe([&](const ListChange&) { ++notified; });
  // The seed handle changes the list as its owner would; assign and replaceAt each reach the
  // subscriber, giving the count of 2 checked below.
  test::seed(list).assign({1, 2, 3});
  test::seed(list).replaceAt(1, 5);
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(list.items(), (std::vector<int>{1, 5, 3}));
  // view() and seed(list) must refer to the same underlying list, so their addresses are compared.
  EXPECT_EQ(&list.view(), &test::seed(list));

  // Starts true so that the set(false) made through the seed is visible in get().
  OwnedValue<Owner, bool> locked{true};
  test::seed(locked).set(false);
  EXPECT_FALSE(locked.get());
}

}  // namespace
}  // namespace kelvora
