// Download and upload against the real stand-in back office on a free loopback port.
#include <gtest/gtest.h>

#include <QPromise>

#include <set>

#include "common/harness.h"
#include "common/seed_for_test.h"
#include "core/order/course_firing.h"
#include "core/order_fixtures.h"
#include "services/category_service.h"
#include "services/order_service.h"
#include "services/product_service.h"
#include "services/service_env_fixture.h"
#include "services/service_registry.h"
#include "services/sync_handler.h"
#include "services/tax_service.h"
#include "store/sqlite_db.h"

namespace kelvora {
namespace {

const std::string kOldCategory = R"({"_id":"c-old","category_name":"Old","vendor":[1,2]})";

class SyncBackofficeTest : public test::BackofficeTest {
 protected:
  void SetUp() override {
    test::BackofficeTest::SetUp();
    env_ = std::make_unique<test::ServiceEnvFixture>(server().apiUrl());
    // The demo account's Central branch; the stand-in takes calls without a token on these headers.
    env_->api().setSession({"demo-client", "branch-central", ""});
  }

  // How many records the stand-in holds for a list endpoint, asked directly.
  std::size_t listSize(std::string_view endpoint) {
    auto future = env_->api().request(endpoint, RequestType::get);
    EXPECT_TRUE(test::waitFor(future));
    const ApiResult& result = future.result();
    if (!result) return 0;
    auto data = result->data();
    return data && data->is_array() ? data->get_array().size() : 0;
  }

  // A store holding an old catalogue, as a terminal that synchronised earlier has.
  void storeOldCatalogue() {
    env_->store().write("PRODUCT_LIST", "[" + fixtures::kPizzaProduct + "]");
    env_->store().write("CATEGORY_LIST", "[" + kOldCategory + "]");
  }

  template <class T>
  static T resultOf(const QFuture<T>& future) {
    EXPECT_TRUE(test::waitFor(future));
    return future.result();
  }

  std::unique_ptr<test::ServiceEnvFixture> env_;
};

TEST_F(SyncBackofficeTest, StartUpLoadsTheStoredCatalogueThenReplacesAndStoresTheFetchedOne) {
  const std::size_t products = listSize("get_all_item");
  const std::size_t categories = listSize("populate_all_category");
  ASSERT_GT(products, 1u);
  ASSERT_GT(categories, 1u);
  storeOldCatalogue();

  ProductService productService(env_->env());
  CategoryService categoryService(env_->env());
  productService.onReady();
  categoryService.onReady();
  // Loaded at once; the fetch is under way.
  ASSERT_EQ(productService.productList.size(), 1u);
  EXPECT_TRUE(productService.populate("p-pizza").has_value());
  EXPECT_EQ(categoryService.populate("c-old")->name, "Old");

  ASSERT_TRUE(test::processEventsUntil([&] {
    return productService.productList.size() == products && categoryService.categoryList.size() == categories;
  }));
  EXPECT_FALSE(productService.populate("p-pizza").has_value());
  EXPECT_FALSE(categoryService.populate("c-old").has_value());
  const auto& first = productService.productList[0];
  EXPECT_EQ(productService.populate(first.id)->itemName, first.itemName);

  // What was fetched is what is stored: a new start reads the same records.
  env_->reopenStore();
  ProductService again(env_->env());
  CategoryService againCategories(env_->env());
  again.onReady();
  againCategories.onReady();
  EXPECT_EQ(again.productList.items(), productService.productList.items());
  EXPECT_EQ(againCategories.categoryList.items(), categoryService.categoryList.items());
}

TEST_F(SyncBackofficeTest, AFailedFetchKeepsTheListAndTheStoreAsTheyWere) {
  struct Case {
    const char* mode;
    bool replaced;
    FetchError::Kind kind;
  } cases[] = {
      {"error", false, FetchError::Kind::unreadable},    // "status":"error" and no list
      {"drop", false, FetchError::Kind::unreachable},    // the connection closes without an answer
      {"notjson", false, FetchError::Kind::unreadable},  // an HTML page
      {"http500", true, FetchError::Kind::unreadable},   // a complete list with HTTP 500 still counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    storeOldCatalogue();
    ProductService products(env_->env());
    CategoryService categories(env_->env());
    TaxService taxes(env_->env());
    // Loading only; the fetches below are the ones under test.
    ASSERT_TRUE(server().setFailure("*", c.mode));
    products.onReady();
    categories.onReady();
    ServiceTaxModel oldTax;
    oldTax.serviceTaxName = "Old tax";
    test::seed(taxes.serviceTaxList).assign({oldTax});
    auto p = resultOf(products.getAndSetAllProduct());
    auto k = resultOf(categories.getAndSetAllMainCategory());
    auto t = resultOf(taxes.getAllServiceTax());
    EXPECT_EQ(p.has_value(), c.replaced);
    EXPECT_EQ(k.has_value(), c.replaced);
    EXPECT_EQ(t.has_value(), c.replaced);
    if (c.replaced) {
      EXPECT_EQ(products.productList.items(), *p);
      EXPECT_GT(taxes.serviceTaxList.size(), 1u);
      EXPECT_NE(env_->store().read("PRODUCT_LIST"), "[" + fixtures::kPizzaProduct + "]");
    } else {
      EXPECT_EQ(p.error().kind, c.kind);
      EXPECT_EQ(k.error().kind, c.kind);
      ASSERT_EQ(products.productList.size(), 1u);
      EXPECT_EQ(products.productList[0].id, "p-pizza");
      EXPECT_EQ(categories.categoryList[0].id, "c-old");
      EXPECT_EQ(taxes.serviceTaxList[0].serviceTaxName, "Old tax");
      // The stored text is untouched, unknown keys included.
      EXPECT_EQ(env_->store().read("CATEGORY_LIST"), "[" + kOldCategory + "]");
    }
    ASSERT_TRUE(server().setFailure("*", "none"));
  }
}

TEST_F(SyncBackofficeTest, SyncHandlerRefreshesTheCatalogueAndTaxesAndChangesNothingWithoutAConnection) {
  ServiceRegistry registry;
  auto& products = registry.add<ProductService>(env_->env());
  auto& categories = registry.add<CategoryService>(env_->env());
  auto& taxes = registry.add<TaxService>(env_->env());
  storeOldCatalogue();

  ASSERT_TRUE(server().setFailure("*", "drop"));
  registry.runReadySteps();  // loads the old catalogue; the start-up fetches fail too
  ASSERT_TRUE(test::waitFor(syncHandler(registry)));
  ASSERT_EQ(products.productList.size(), 1u);
  ASSERT_EQ(categories.categoryList.size(), 1u);
  EXPECT_TRUE(taxes.serviceTaxList.empty());
  EXPECT_EQ(env_->store().read("PRODUCT_LIST"), "[" + fixtures::kPizzaProduct + "]");
  EXPECT_EQ(env_->store().read("CATEGORY_LIST"), "[" + kOldCategory + "]");

  ASSERT_TRUE(server().setFailure("*", "none"));
  ASSERT_TRUE(server().setFailure("get_all_service_tax", "error"));
  ASSERT_TRUE(test::waitFor(syncHandler(registry)));
  EXPECT_EQ(products.productList.size(), listSize("get_all_item"));
  EXPECT_EQ(categories.categoryList.size(), listSize("populate_all_category"));
  EXPECT_TRUE(taxes.serviceTaxList.empty());  // that one step failed on its own
}

TEST_F(SyncBackofficeTest, SignInStepsStartInTheirSlotsAndTheDownloadEndsAfterThem) {
  ServiceRegistry registry;
  auto& products = registry.add<ProductService>(env_->env());
  auto& categories = registry.add<CategoryService>(env_->env());
  auto& taxes = registry.add<TaxService>(env_->env());
  std::vector<std::string> started;
  QPromise<void> settings;  // a step whose fetch is still under way
  settings.start();
  const SignInSyncSteps steps{
      .branches =
          [&](ServiceRegistry&) {
            started.push_back("branches");
            return QFuture<void>();
          },
      .settings =
          [&](ServiceRegistry&) {
            started.push_back("settings");
            return settings.future();
          },
      .currentRegister =
          [&](ServiceRegistry&) {
            started.push_back("register");
            return QFuture<void>();
          },
  };
  auto done = syncHandler(registry, steps);
  EXPECT_EQ(started, (std::vector<std::string>{"branches", "settings", "register"}));
  ASSERT_TRUE(test::processEventsUntil([&] {
    return !products.productList.empty() && !categories.categoryList.empty() && !taxes.serviceTaxList.empty();
  }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(done.isFinished());  // still waiting for the settings
  settings.finish();
  EXPECT_TRUE(test::waitFor(done));
}

PosOrderModel uploadOrder(const std::string& countId, bool paid, TimePoint now) {
  return PosOrderModel::createWithWholeTable(countId, OrderType::TAKE_OUT, now).copyWith({.isPaid = paid});
}

std::set<std::string> localIds(const std::vector<PosOrderModel>& orders) {
  std::set<std::string> out;
  for (const auto& o : orders) out.insert(o.localId);
  return out;
}

TEST_F(SyncBackofficeTest, UploadSendsOnlyPaidOrdersAndTheBackOfficeReturnsThem) {
  OrderService orders(env_->env());
  orders.onReady();
  const TimePoint now = env_->clock().now();
  auto paid1 = orders.addOrder(uploadOrder("S1", true, now));
  auto open = orders.addOrder(uploadOrder("S2", false, now));
  auto paid2 = orders.addOrder(fixtures::readOrder(fixtures::kAppOrder));  // paid, with an app order
  const std::size_t before = resultOf(orders.getAllDbOrder())->size();

  EXPECT_TRUE(resultOf(orders.orderSyncOnline()).has_value());
  // Nothing local is removed or marked.
  EXPECT_EQ(orders.storedOrderCount(), 3u);
  EXPECT_EQ(orders.orderList.size(), 1u);

  auto fetched = resultOf(orders.getAllDbOrder());
  ASSERT_TRUE(fetched) << fetched.error().message;
  EXPECT_EQ(fetched->size(), before + 2);
  EXPECT_EQ(orders.dbOrderList.items(), *fetched);
  const auto ids = localIds(*fetched);
  EXPECT_TRUE(ids.contains(paid1.localId));
  EXPECT_TRUE(ids.contains(paid2.localId));
  EXPECT_FALSE(ids.contains(open.localId));
  for (const auto& o : *fetched) {
    if (o.localId == paid2.localId) {
      EXPECT_EQ(o, paid2);  // the order map survives the round trip
    }
  }

  // A second upload without new orders sends none of them again (one empty list still goes).
  EXPECT_TRUE(resultOf(orders.orderSyncOnline()).has_value());
  EXPECT_EQ(resultOf(orders.getAllDbOrder())->size(), before + 2);

  // Paying the open order includes it in the next upload.
  orders.updateOrder(open.copyWith({.isPaid = true}));
  EXPECT_TRUE(resultOf(orders.orderSyncOnline()).has_value());
  EXPECT_TRUE(localIds(*resultOf(orders.getAllDbOrder())).contains(open.localId));
}

// An order fired by course reaches the back office as it is: a KOT per course, each with its own lines,
// and the course still held.
TEST_F(SyncBackofficeTest, AnOrderFiredByCourseIsUploadedWithItsCourseKotsAndHeldCourses) {
  OrderService orders(env_->env());
  orders.onReady();
  const TimePoint now = env_->clock().now();
  PosOrderModel order = uploadOrder("S7", false, now);
  auto starter = fixtures::line("p-soup", "v", 1);
  starter.course = CourseType::STARTER;
  order.guestList[0].pds = {starter, fixtures::line("p-steak", "v", 1)};
  FiredOrder fired = fireCourse(order, CourseType::STARTER, 0, SerialNumberModel{}, now);
  fired = fireCourse(fired.order, CourseType::MAIN_COURSE, 1, fired.serialNumber, now);
  const auto paid = orders.addOrder(fired.order.copyWith({.isPaid = true}));
  ASSERT_EQ(paid.heldCourses, std::vector<CourseType>{CourseType::DESERT});

  ASSERT_TRUE(resultOf(orders.orderSyncOnline()).has_value());
  const auto fetched = resultOf(orders.getAllDbOrder());
  ASSERT_TRUE(fetched) << fetched.error().message;
  const auto back = std::ranges::find_if(*fetched, [&](const PosOrderModel& o) { return o.localId == paid.localId; });
  ASSERT_NE(back, fetched->end());
  EXPECT_EQ(*back, paid);
  ASSERT_EQ(back->kotList.size(), 2u);
  EXPECT_EQ(back->kotList[0].guestList[0].pds[0].course, CourseType::STARTER);
  EXPECT_EQ(back->kotList[1].guestList[0].pds[0].course, CourseType::MAIN_COURSE);
}

// Only orders the back office has not accepted in their present form are sent, in bounded batches,
// and what it accepted is remembered across a restart.
TEST_F(SyncBackofficeTest, UploadSendsOnlyNewOrChangedPaidOrdersInBoundedBatches) {
  auto orders = std::make_unique<OrderService>(env_->env());
  orders->onReady();
  orders->setUploadLimits(2, 1 << 20);
  const TimePoint now = env_->clock().now();
  std::vector<PosOrderModel> paid;
  for (int i = 1; i <= 5; ++i) paid.push_back(orders->addOrder(uploadOrder("P" + std::to_string(i), true, now)));
  const auto open = orders->addOrder(uploadOrder("O1", false, now));
  const std::size_t before = resultOf(orders->getAllDbOrder())->size();
  using Progress = OrderService::UploadProgress;

  ASSERT_TRUE(resultOf(orders->orderSyncOnline()).has_value());
  EXPECT_EQ(orders->uploadProgress.get(), (Progress{.running = false, .sent = 5, .pending = 5, .requests = 3}));
  EXPECT_EQ(resultOf(orders->getAllDbOrder())->size(), before + 5);

  ASSERT_TRUE(resultOf(orders->orderSyncOnline()).has_value());
  EXPECT_EQ(orders->uploadProgress.get(), (Progress{.running = false, .sent = 0, .pending = 0, .requests = 1}));

  // A paid order changed after its acceptance, and a newly paid one, go; nothing else.
  orders->updateOrder(paid[2].copyWith({.modify = false}));
  orders->updateOrder(open.copyWith({.isPaid = true}));
  ASSERT_TRUE(resultOf(orders->orderSyncOnline()).has_value());
  EXPECT_EQ(orders->uploadProgress.get().sent, 2u);
  const auto uploaded = resultOf(orders->getAllDbOrder());
  ASSERT_TRUE(uploaded.has_value());
  for (const auto& o : *uploaded) {
    if (o.localId == paid[2].localId) {
      EXPECT_FALSE(o.modify);
    }
  }

  env_->store().flush();
  orders = std::make_unique<OrderService>(env_->env());
  orders->onReady();
  ASSERT_TRUE(resultOf(orders->orderSyncOnline()).has_value());
  EXPECT_EQ(orders->uploadProgress.get().sent, 0u);
  // The stored orders keep their format: the acceptance lives under its own key.
  EXPECT_EQ(env_->store().read("ORDER_LIST")->find("fingerprint"), std::string::npos);
  EXPECT_NE(env_->store().read("ORDER_UPLOADED")->find(paid[0].localId), std::string::npos);
}

// An unreadable record of accepted orders never blocks the upload (nor so the shift end): it is
// kept aside and every paid order goes once more.
TEST_F(SyncBackofficeTest, AnUnreadableAcceptanceRecordIsKeptAsideAndEveryPaidOrderGoesAgain) {
  env_->store().write("ORDER_UPLOADED", "{not a list");
  OrderService orders(env_->env());
  orders.onReady();
  orders.addOrder(uploadOrder("P1", true, env_->clock().now()));
  orders.addOrder(uploadOrder("P2", true, env_->clock().now()));
  const auto result = resultOf(orders.orderSyncOnline());
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_EQ(orders.uploadProgress.get().sent, 2u);
  ASSERT_EQ(env_->store().problems().size(), 1u);
  EXPECT_EQ(env_->store().problems()[0].key, "ORDER_UPLOADED");
  ASSERT_TRUE(resultOf(orders.orderSyncOnline()).has_value());
  EXPECT_EQ(orders.uploadProgress.get().sent, 0u);
}

// A paid order whose stored text no longer reads is told and kept aside; the others go, and the upload
// (so the shift end) is not blocked by it.
TEST_F(SyncBackofficeTest, AnUnreadablePaidOrderIsToldAndKeptAsideAndTheOthersGo) {
  {
    OrderService orders(env_->env());
    orders.onReady();
    orders.addOrder(uploadOrder("P1", true, env_->clock().now()));
    orders.addOrder(uploadOrder("P2", true, env_->clock().now()));
    ASSERT_TRUE(env_->store().flush());
  }
  {
    auto db = SqliteDb::open(env_->store().file().string());
    ASSERT_TRUE(
        db->exec("UPDATE record_element SET value = '{\"count_id\":\"P1\",' WHERE key = 'ORDER_LIST' AND "
                 "value LIKE '%\"P1\"%'"))
        << db->lastError();
  }
  env_->reopenStore();
  OrderService orders(env_->env());
  orders.onReady();
  const std::size_t before = resultOf(orders.getAllDbOrder())->size();
  const auto result = resultOf(orders.orderSyncOnline());
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_EQ(orders.uploadProgress.get().sent, 1u);
  EXPECT_EQ(resultOf(orders.getAllDbOrder())->size(), before + 1);
  ASSERT_EQ(env_->store().problems().size(), 1u);
  EXPECT_EQ(env_->store().problems()[0].key, "ORDER_LIST[0]");
  EXPECT_NE(env_->store().problems()[0].reason.find("not uploaded"), std::string::npos)
      << env_->store().problems()[0].reason;
  // Left in the store as it is, and not tried again.
  EXPECT_EQ(env_->store().elementCount("ORDER_LIST"), 2u);
  ASSERT_TRUE(resultOf(orders.orderSyncOnline()).has_value());
  EXPECT_EQ(env_->store().problems().size(), 1u);
}

// A call that joins a running upload (the shift end after the history page's upload) also sends what
// was paid after that upload chose its orders.
TEST_F(SyncBackofficeTest, JoiningARunningUploadAlsoSendsWhatWasPaidSinceItStarted) {
  OrderService orders(env_->env());
  orders.onReady();
  const auto first = orders.addOrder(uploadOrder("P1", true, env_->clock().now()));
  const std::size_t before = resultOf(orders.getAllDbOrder())->size();
  ASSERT_TRUE(server().setDelay(300));
  auto running = orders.orderSyncOnline();
  // The first caller hears its upload end although another joined it.
  QObject listener;
  bool firstHeard = false;
  running.then(&listener, [&firstHeard](const ActionResult&) { firstHeard = true; });
  const auto later = orders.addOrder(uploadOrder("P2", true, env_->clock().now()));
  auto joined = orders.orderSyncOnline();
  ASSERT_TRUE(test::waitFor(joined));
  EXPECT_TRUE(test::waitUntil([&] { return firstHeard; }));
  ASSERT_TRUE(joined.result().has_value()) << joined.result().error().message;
  EXPECT_TRUE(running.isFinished());
  ASSERT_TRUE(server().setDelay(0));
  const auto uploaded = resultOf(orders.getAllDbOrder());
  ASSERT_TRUE(uploaded.has_value());
  EXPECT_EQ(uploaded->size(), before + 2);
  std::set<std::string> ids;
  for (const auto& o : *uploaded) ids.insert(o.localId);
  EXPECT_TRUE(ids.contains(first.localId));
  EXPECT_TRUE(ids.contains(later.localId));
  // Joining with nothing new waits for the running upload only.
  ASSERT_TRUE(server().clearRequests());
  auto again = orders.orderSyncOnline();
  auto joinedAgain = orders.orderSyncOnline();
  ASSERT_TRUE(test::waitFor(joinedAgain));
  EXPECT_TRUE(joinedAgain.result().has_value());
  std::size_t posts = 0;
  for (const auto& r : server().requests()) posts += r.endpoint == "add_many_order_pos" ? 1 : 0;
  EXPECT_EQ(posts, 1u);
  // A running upload that is refused fails the call that joined it too; nothing more is tried then.
  orders.addOrder(uploadOrder("P3", true, env_->clock().now()));
  ASSERT_TRUE(server().setFailure("add_many_order_pos", "error"));
  auto refused = orders.orderSyncOnline();
  orders.addOrder(uploadOrder("P4", true, env_->clock().now()));
  auto joinedRefused = orders.orderSyncOnline();
  ASSERT_TRUE(test::waitFor(joinedRefused));
  EXPECT_FALSE(joinedRefused.result().has_value());
  EXPECT_TRUE(refused.isFinished());
  ASSERT_TRUE(server().setFailure("*", "none"));
}

TEST_F(SyncBackofficeTest, AnUploadCutOffMidwayFailsAndTheNextOneSendsOnlyTheRest) {
  OrderService orders(env_->env());
  orders.onReady();
  orders.setUploadLimits(2, 1 << 20);
  for (int i = 1; i <= 5; ++i) orders.addOrder(uploadOrder("P" + std::to_string(i), true, env_->clock().now()));
  const std::size_t before = resultOf(orders.getAllDbOrder())->size();
  // The connection drops once the first batch is in.
  auto cut = orders.uploadProgress.subscribe([&](const OrderService::UploadProgress& p) {
    if (p.running && p.sent == 2) server().setFailure("add_many_order_pos", "drop");
  });
  const auto failed = resultOf(orders.orderSyncOnline());
  cut.reset();
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind, ActionFailure::Kind::unreachable);
  EXPECT_NE(failed.error().message.find("2 of 5 were accepted"), std::string::npos) << failed.error().message;
  EXPECT_EQ(resultOf(orders.getAllDbOrder())->size(), before + 2);

  // A second upload while one runs joins it rather than sending twice.
  ASSERT_TRUE(server().setFailure("add_many_order_pos", "none"));
  auto first = orders.orderSyncOnline();
  auto second = orders.orderSyncOnline();
  ASSERT_TRUE(resultOf(second).has_value());
  ASSERT_TRUE(resultOf(first).has_value());
  EXPECT_EQ(orders.uploadProgress.get().sent, 3u);
  EXPECT_EQ(orders.uploadProgress.get().requests, 2u);
  EXPECT_EQ(resultOf(orders.getAllDbOrder())->size(), before + 5);
}

TEST_F(SyncBackofficeTest, ARefusedUploadFailsLikeAnUnreachableOneAndKeepsTheOrders) {
  OrderService orders(env_->env());
  orders.onReady();
  orders.addOrder(uploadOrder("S1", true, env_->clock().now()));
  using Kind = ActionFailure::Kind;
  struct Case {
    const char* mode;
    Kind kind;
  };
  for (const Case c :
       {Case{"error", Kind::refused}, Case{"drop", Kind::unreachable}, Case{"notjson", Kind::unreachable}}) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(server().setFailure("add_many_order_pos", c.mode));
    const auto result = resultOf(orders.orderSyncOnline());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, c.kind);
    EXPECT_FALSE(result.error().message.empty());
    EXPECT_NE(result.error().message.find("the paid orders stay on this terminal"), std::string::npos)
        << result.error().message;
    EXPECT_EQ(orders.storedOrderCount(), 1u);
  }
  // The refusal carries the back office's own words.
  ASSERT_TRUE(server().setFailure("add_many_order_pos", "error"));
  const auto refused = resultOf(orders.orderSyncOnline());
  ASSERT_FALSE(refused.has_value());
  EXPECT_FALSE(refused.error().detail.empty());
  EXPECT_NE(refused.error().message.find(refused.error().detail), std::string::npos);

  // An HTTP 500 whose body says success is a success, as the success rule says.
  ASSERT_TRUE(server().setFailure("add_many_order_pos", "http500"));
  EXPECT_TRUE(resultOf(orders.orderSyncOnline()).has_value());

  test::ServiceEnvFixture offline;  // nothing listens there
  OrderService unreachable(offline.env());
  unreachable.onReady();
  const auto none = resultOf(unreachable.orderSyncOnline());  // with no paid order the request is still made
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().kind, Kind::unreachable);
  EXPECT_NE(none.error().message.find("Check the network and try again."), std::string::npos);
}

TEST_F(SyncBackofficeTest, AFailedOrderDownloadKeepsThePreviousList) {
  OrderService orders(env_->env());
  orders.onReady();
  orders.addOrder(uploadOrder("S1", true, env_->clock().now()));
  ASSERT_TRUE(resultOf(orders.orderSyncOnline()).has_value());
  auto fetched = resultOf(orders.getAllDbOrder());
  ASSERT_TRUE(fetched && !fetched->empty());

  for (const char* mode : {"error", "drop", "notjson"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(server().setFailure("get_all_order_pos", mode));
    EXPECT_FALSE(resultOf(orders.getAllDbOrder()).has_value());
    EXPECT_EQ(orders.dbOrderList.items(), *fetched);
  }
}

}  // namespace
}  // namespace kelvora
