#include "services/category_service.h"

#include <QLoggingCategory>

#include "services/start_up_fetch.h"

namespace kelvora {

namespace {
Q_LOGGING_CATEGORY(lcCatalogue, "kelvora.catalogue")
constexpr std::string_view kEndpoint = "populate_all_category";
}  // namespace

CategoryService::CategoryService(ServiceEnv env)
    : api_(env.api), categoryListStorage_(env.store, "CATEGORY_LIST", categoryList) {}

void CategoryService::onReady() {
  _handleStorage();
  // Nobody waits for the start-up fetch; a failure keeps the stored list.
  fetchWhenSignedIn(&context_, api_, [this] { getAndSetAllMainCategory(); });
}

// Loads the stored value and writes it back on every change from then on.
void CategoryService::_handleStorage() {
  categoryListStorage_.load();
}

QFuture<FetchResult<std::vector<CategoryModel>>> CategoryService::getAndSetAllMainCategory() {
  return futures_.track(api_.request(kEndpoint, RequestType::get)).then(&context_, [this](const ApiResult& result) {
    auto categories = readResponseList<CategoryModel>(result, kEndpoint);
    if (!categories) {
      qCInfo(lcCatalogue) << "category fetch failed:" << categories.error().message.c_str();
      return categories;
    }
    categoryList.assign(*categories);
    return categories;
  });
}

std::optional<CategoryModel> CategoryService::populate(std::string_view mainCategoryId) const {
  for (const auto& category : categoryList) {
    if (category.id == mainCategoryId) return category;
  }
  return std::nullopt;
}

}  // namespace kelvora
