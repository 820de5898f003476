// A catalogue answer holding a price beyond a double's range changes nothing, now or at the next start.
#include <gtest/gtest.h>

#include <memory>

#include "common/harness.h"
#include "core/order_fixtures.h"
#include "services/product_service.h"

namespace kelvora {
namespace {

std::string withPrice(const std::string& product, const std::string& price) {
  std::string text = product;
  const std::string was = R"("item_varient_price":200)";
  text.replace(text.find(was), was.size(), R"("item_varient_price":)" + price);
  return text;
}

TEST(CatalogueNumberRange, APriceOutOfRangeKeepsThePreviousCatalogueAcrossARestart) {
  test::TestTerminal t(test::TerminalOptions{.services = false});
  t.store->write("PRODUCT_LIST", "[" + fixtures::kPizzaProduct + "]");

  for (const char* price : {"1e999999", "-1e999999"}) {
    SCOPED_TRACE(price);
    test::ScriptedApi scripted;
    auto* script = scripted.transport;
    const std::string fresh = withPrice(fixtures::kPizzaProduct, "250");
    const std::string broken = withPrice(fixtures::kPizzaProduct, price);
    script->answer(200, R"({"status":"success","response":[)" + fresh + "," + broken + "]}");

    ProductService products({*t.store, t.clock, scripted.api});
    products.onReady();  // loads the stored list; no identity, so no start-up fetch
    auto fetched = products.getAndSetAllProduct();
    ASSERT_TRUE(test::waitFor(fetched));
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
  t.reopenStore();
  ProductService again(t.env());
  again.onReady();
  EXPECT_TRUE(t.store->problems().empty());
  ASSERT_EQ(again.productList.size(), 1u);
  EXPECT_EQ(again.productList[0].variants[1].price, 200);
}

}  // namespace
}  // namespace kelvora
