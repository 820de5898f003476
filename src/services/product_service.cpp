#include "services/product_service.h"

#include <QLoggingCategory>

#include "services/start_up_fetch.h"

namespace kelvora {

namespace {
Q_LOGGING_CATEGORY(lcCatalogue, "kelvora.catalogue")
constexpr std::string_view kEndpoint = "get_all_item";
}  // namespace

ProductService::ProductService(ServiceEnv env)
    : api_(env.api), productListStorage_(env.store, "PRODUCT_LIST", productList) {}

void ProductService::onReady() {
  _handleStorage();
  // Nobody waits for the start-up fetch; a failure keeps the stored list.
  fetchWhenSignedIn(&context_, api_, [this] { getAndSetAllProduct(); });
}

// Loads the stored value and writes it back on every change from then on.
void ProductService::_handleStorage() {
  productListStorage_.load();
}

QFuture<FetchResult<std::vector<ProductModel>>> ProductService::getAndSetAllProduct() {
  return futures_.track(api_.request(kEndpoint, RequestType::get)).then(&context_, [this](const ApiResult& result) {
    auto products = readResponseList<ProductModel>(result, kEndpoint);
    if (!products) {
      qCInfo(lcCatalogue) << "product fetch failed:" << products.error().message.c_str();
      return products;
    }
    productList.assign(*products);
    return products;
  });
}

std::optional<ProductModel> ProductService::populate(std::string_view productId) const {
  if (const ProductModel* product = findProduct(productId)) return *product;
  return std::nullopt;
}

}  // namespace kelvora
