#include "services/product_service.h"

#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

#include "services/start_up_fetch.h"

namespace kelvora {

namespace {
Q_LOGGING_CATEGORY(lcCatalogue, "kelvora.catalogue")
constexpr std::string_view kEndpoint = "get_all_item";
}  // namespace

ProductService::ProductService(ServiceEnv env)
    : api_(env.api), productListStorage_(env.store, "PRODUCT_LIST", productList) {}

void ProductService::onReady() {
  if (readInBackground_)
    readStoredInBackground();
  else
    _handleStorage();
  // Nobody waits for the start-up fetch; a failure keeps the stored list.
  fetchWhenSignedIn(&context_, api_, [this] { getAndSetAllProduct(); });
}

// Loads the stored value and writes it back on every change from then on.
void ProductService::_handleStorage() {
  productListStorage_.load();
}

void ProductService::readStoredInBackground() {
  using Storage = StoredList<ProductModel>;
  readingStored.set(true);
  auto changed = std::make_shared<bool>(false);
  changedWhileReading_ = productList.subscribe([changed](const ListChange&) { *changed = true; });
  // The records travel back in a shared pointer: the future's result is copied on its way.
  using Read = std::shared_ptr<ReadResult<std::vector<ProductModel>>>;
  // Even the texts are taken on the worker when the file holds them as they are, so that the first page
  // waits for none of the catalogue.
  auto pending = std::make_shared<Storage::PendingTexts>(productListStorage_.pendingTexts());
  futures_
      .track(QtConcurrent::run([pending, key = productListStorage_.key()] {
        return std::make_shared<ReadResult<std::vector<ProductModel>>>(
            Storage::readTexts(Storage::takeTexts(std::move(*pending), key), key));
      }))
      .then(&context_, [this, changed](const Read& read) {
        // Always through the event loop, even when the read ended before this was attached: the
        // list never changes under the caller of onReady().
        QMetaObject::invokeMethod(
            &context_,
            [this, changed, read] {
              changedWhileReading_ = {};
              productListStorage_.finishLoad(std::move(*read), *changed);
              readingStored.set(false);
            },
            Qt::QueuedConnection);
      });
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
