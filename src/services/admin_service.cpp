/*
 * Keeps the signed-in account in `admin`, stored under "CLIENT" and loaded once the service is
 * ready. Both sign-in calls share signIn, which reads the answer's data map, adds the body's
 * top-level "token" as "jwt", builds the account from that map and publishes it by setting
 * `admin`. signInExpired clears the account so that anything watching `admin` sees no one signed
 * in.
 */
#include "services/admin_service.h"

#include <QLoggingCategory>

#include "net/api_manager.h"
#include "services/action_result.h"

namespace kelvora {

namespace {
Q_LOGGING_CATEGORY(lcAdmin, "kelvora.signin")
}  // namespace

AdminService::AdminService(ServiceEnv env)
    : api_(env.api), adminStorage_(env.store, "CLIENT", admin, WhenAbsent::WriteNull) {}

void AdminService::onReady() {
  _handleStorage();
}

// Loads the stored value and writes it back on every change from then on.
void AdminService::_handleStorage() {
  adminStorage_.load();
}

void AdminService::signInExpired() {
  // Already signed out: nothing is logged or set, so repeated 401 reports clear the account only
  // once.
  if (!admin.get()) return;
  qCInfo(lcAdmin) << "the back office refused the sign-in; asking for the account again";
  admin.set(nullptr);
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
  return futures_.track(api_.request(endpoint, RequestType::post, {std::move(body), showLog}))
      .then(&context_, [this](const ApiResult& result) -> SignInResult {
        constexpr std::string_view kNotSignedIn = "the terminal is not signed in";
        // With no answer, or an answer that is not a readable map, callFailure always returns a
        // failure, e.g. "The back office cannot be reached: the terminal is not signed in. Check
        // the network and try again."
        if (!result) return std::unexpected(callFailure(result, kNotSignedIn)->message);
        const auto success = result->isSuccess();
        if (!success) return std::unexpected(callFailure(result, kNotSignedIn)->message);
        // A refusal shows the back office's own words.
        if (!*success) {
          const auto message = result->message();
          // Without a usable message of its own, callFailure gives the refused or sign-in-expired
          // text, since the success flag is false.
          return std::unexpected(message && *message != "null" ? *message : callFailure(result, kNotSignedIn)->message);
        }
        const std::string unreadable =
            "The back office's sign-in answer could not be read: " + std::string(kNotSignedIn) + ".";
        auto data = result->data();
        if (!data || !data->is_object()) return std::unexpected(unreadable);
        json::object map = data->get_object();
        const auto bodyValue = result->body();
        const auto* token =
            bodyValue && bodyValue->is_object() ? bodyValue->get_object().if_contains("token") : nullptr;
        // The token sits in the body beside data, not inside it; without one, jwt is set to null
        // and fromMap decides whether that reads.
        map["jwt"] = token ? *token : json::value(nullptr);
        auto record = AdminModel::fromMap(map);
        // A record that does not read leaves `admin` unchanged and adds the parse error to the
        // text.
        if (!record) return std::unexpected(unreadable + " (" + record.error().message() + ")");
        auto ptr = std::make_shared<const AdminModel>(std::move(*record));
        admin.set(ptr);
        return ptr;
      });
}

}  // namespace kelvora
