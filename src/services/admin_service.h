#pragma once

#include <QFuture>
#include <QObject>

#include <expected>
#include <memory>
#include <string>

#include "core/models/admin_model.h"
#include "core/observable.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The signed-in back-office account.
class AdminService final : public Service {
 public:
  using AdminPtr = std::shared_ptr<const AdminModel>;
  // The new account, or the back office's message for a refusal (empty when it could not be reached:
  // nothing is shown then).
  using SignInResult = std::expected<AdminPtr, std::string>;

  explicit AdminService(ServiceEnv env);
  void onReady() override;

  QFuture<SignInResult> signInWithEmailPassword(const std::string& email, const std::string& password);
  // Note the order: password first.
  QFuture<SignInResult> signInWithPhonePassword(const std::string& password, const std::string& phone);

  Observable<AdminPtr> admin;

 private:
  QFuture<SignInResult> signIn(const char* endpoint, json::object body, bool showLog);
  void _handleStorage();
  ApiManager& api_;
  QObject context_;
  StoredRecord<AdminModel> adminStorage_;
};

}  // namespace kelvora
