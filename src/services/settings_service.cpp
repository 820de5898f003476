#include "services/settings_service.h"

#include "net/api_manager.h"
#include "services/order_service.h"
#include "store/record_store.h"

namespace kelvora {

SettingsService::SettingsService(ServiceEnv env) : store_(env.store), api_(env.api) {}

QFuture<void> SettingsService::clearAllData() {
  // The orders are kept: the paid ones live only in the store, and a sale the back office may not have
  // yet, or that the shift report counts, is never wiped by a settings button.
  return store_.erase({OrderService::kOrderKey, OrderService::kUploadedKey});
}

QFuture<std::optional<json::object>> SettingsService::getAndSetAllSettings() {
  if (fetching_.running()) return fetching_.join(futures_);
  auto fetching = futures_.track(api_.request("get_cleint_user_ilc", RequestType::get, {{}, true}))
                      .then(&context_, [this](const ApiResult& result) -> std::optional<json::object> {
                        if (!result) return std::nullopt;
                        auto data = result->data();
                        if (!data || !data->is_object()) return std::nullopt;
                        settings.set(std::make_shared<const json::object>(data->get_object()));
                        return data->get_object();
                      });
  return fetching_.start(futures_, std::move(fetching));
}

}  // namespace kelvora
