#include "services/admin_service.h"

#include "net/api_manager.h"

namespace kelvora {

AdminService::AdminService(ServiceEnv env)
    : api_(env.api), adminStorage_(env.store, "CLIENT", admin, WhenAbsent::WriteNull) {}

void AdminService::onReady() {
  _handleStorage();
}

// Loads the stored value and writes it back on every change from then on.
void AdminService::_handleStorage() {
  adminStorage_.load();
}

QFuture<AdminService::SignInResult> AdminService::signInWithEmailPassword(const std::string& email,
                                                                          const std::string& password) {
  return signIn("client_user_login_email_password", json::object{{"email", email}, {"password", password}}, false);
}

QFuture<AdminService::SignInResult> AdminService::signInWithPhonePassword(const std::string& password,
                                                                          const std::string& phone) {
  return signIn("client_user_login_phone_password", json::object{{"phone", phone}, {"password", password}}, true);
}

QFuture<AdminService::SignInResult> AdminService::signIn(const char* endpoint, json::object body, bool showLog) {
  return api_.request(endpoint, RequestType::post, {std::move(body), showLog})
      .then(&context_, [this](const ApiResult& result) -> SignInResult {
        if (!result) return std::unexpected(std::string());
        const auto success = result->isSuccess();
        if (!success || !*success) return std::unexpected(result->message().value_or(std::string()));
        auto data = result->data();
        if (!data || !data->is_object()) return std::unexpected(std::string());
        json::object map = data->get_object();
        const auto bodyValue = result->body();
        const auto* token =
            bodyValue && bodyValue->is_object() ? bodyValue->get_object().if_contains("token") : nullptr;
        map["jwt"] = token ? *token : json::value(nullptr);
        auto record = AdminModel::fromMap(map);
        if (!record) return std::unexpected(std::string());
        auto ptr = std::make_shared<const AdminModel>(std::move(*record));
        admin.set(ptr);
        return ptr;
      });
}

}  // namespace kelvora
