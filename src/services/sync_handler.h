#pragma once

#include <QFuture>

#include <functional>

namespace kelvora {

class ServiceRegistry;

// One download step: starts its service's fetch and returns at once, with a future that finishes
// when the fetch has ended (a default QFuture<void> when there is nothing to wait for).
using SyncStep = std::function<QFuture<void>(ServiceRegistry&)>;

// The download steps that belong to the sign-in services, in the slots where the download starts
// them. An empty slot is skipped.
struct SignInSyncSteps {
  SyncStep branches;         // NewBranchService.getAndSetAllBranch
  SyncStep settings;         // SettingsService.getAndSetAllSettings
  SyncStep currentRegister;  // RegisterService.getRegisterById without an identifier
};

// Defined next to the sign-in services (sync_sign_in_steps.cpp).
SignInSyncSteps signInSyncSteps();

// The download: starts, one after another and without waiting, the fetches of products,
// categories, branches, settings, service taxes and the current register, so that their requests
// overlap. Each step fails on its own and its service keeps its previous values; nothing is shown.
// Returns at once; the future finishes when every step has ended (refresh animations stop then).
QFuture<void> syncHandler(ServiceRegistry& services);
// The same with the sign-in steps given.
QFuture<void> syncHandler(ServiceRegistry& services, const SignInSyncSteps& signIn);

}  // namespace kelvora
