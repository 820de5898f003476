#pragma once

#include <QFuture>
#include <QObject>

#include <expected>
#include <memory>
#include <string>

#include "core/models/admin_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/future_guard.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The signed-in back-office account.
class AdminService final : public Service {
 public:
  using AdminPtr = std::shared_ptr<const AdminModel>;
  // The new account, or what to tell the user: the back office's message for a refusal, plain words
  // when it could not be reached or its answer could not be read.
  using SignInResult = std::expected<AdminPtr, std::string>;

  explicit AdminService(ServiceEnv env);
  void onReady() override;

  QFuture<SignInResult> signInWithEmailPassword(const std::string& email, const std::string& password);
  // Note the order: password first.
  QFuture<SignInResult> signInWithPhonePassword(const std::string& password, const std::string& phone);

  // The back office no longer takes this terminal's sign-in (HTTP 401): the account is signed out,
  // so the sign-in gate asks for it again. Branch, register, shift and every order stay as they are.
  void signInExpired();

  OwnedValue<AdminService, AdminPtr> admin;

 private:
  QFuture<SignInResult> signIn(const char* endpoint, json::object body, bool showLog);
  void _handleStorage();
  ApiManager& api_;
  QObject context_;
  FutureGuard futures_;  // after the context: its futures end before it
  StoredRecord<AdminModel> adminStorage_;
};

}  // namespace kelvora
