// A catalogue answer holding a price beyond a double's range changes nothing, now or at the next start.
#include <gtest/gtest.h>

#include <memory>

#include "common/temp_dir.h"
#include "core/clock.h"
#include "core/order_fixtures.h"
#include "net/api_manager.h"
#include "net/scripted_http_transport.h"
#include "services/product_service.h"
#include "services/service_env_fixture.h"
#include "store/record_store.h"

namespace kelvora {
namespace {

std::string withPrice(const std::string& product, const std::string& price) {
  std::string text = product;
  const std::string was = R"("item_varient_price":200)";
  text.replace(text.find(was), was.size(), R"("item_varient_price":)" + price);
  return text;
}

TEST(CatalogueNumberRange, APriceOutOfRangeKeepsThePreviousCatalogueAcrossARestart) {
  test::TempDir dir;
  ManualClock clock;
  auto openStore = [&] { return std::move(*RecordStore::open(dir.path() / "records.db")); };
  std::unique_ptr<RecordStore> store = openStore();
  store->write("PRODUCT_LIST", "[" + fixtures::kPizzaProduct + "]");

  for (const char* price : {"1e999999", "-1e999999"}) {
    SCOPED_TRACE(price);
    auto transport = std::make_unique<ScriptedHttpTransport>();
    auto* script = transport.get();
    ApiManager api("http://back-office.test/api", std::move(transport));
    const std::string fresh = withPrice(fixtures::kPizzaProduct, "250");
    const std::string broken = withPrice(fixtures::kPizzaProduct, price);
    script->answer(200, R"({"status":"success","response":[)" + fresh + "," + broken + "]}");

    ProductService products({*store, clock, api});
    products.onReady();  // loads the stored list; no identity, so no start-up fetch
    auto fetched = products.getAndSetAllProduct();
    ASSERT_TRUE(test::processEventsUntil([&] { return fetched.isFinished(); }));
    ASSERT_FALSE(fetched.result().has_value());
    EXPECT_NE(fetched.result().error().message.find("number out of range"), std::string::npos)
        << fetched.result().error().message;
    EXPECT_NE(fetched.result().error().message.find("item_varient_price"), std::string::npos)
        << fetched.result().error().message;
    ASSERT_EQ(products.productList.size(), 1u);
    EXPECT_EQ(products.productList[0].variants[1].price, 200);
    EXPECT_EQ(script->requests().size(), 1u);
  }

  // The next start reads the catalogue as it was; nothing was kept aside.
  store->flush();
  store.reset();
  store = openStore();
  ApiManager offline("http://127.0.0.1:1/api");
  ProductService again({*store, clock, offline});
  again.onReady();
  EXPECT_TRUE(store->problems().empty());
  ASSERT_EQ(again.productList.size(), 1u);
  EXPECT_EQ(again.productList[0].variants[1].price, 200);
  store->flush();
}

}  // namespace
}  // namespace kelvora
