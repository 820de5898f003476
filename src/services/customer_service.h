#pragma once

#include <QFuture>
#include <QObject>

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core/models/new_customer_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "services/action_result.h"
#include "services/future_guard.h"
#include "services/service.h"

namespace kelvora {

// A customer operation's result, or why it did not complete (ActionFailure::message is what to show).
template <class T>
using CustomerResult = std::expected<T, ActionFailure>;

// A saved customer as the back office answered it. The address typed for a known customer is
// registered by a call of its own; when that one failed, the customer is saved without it and
// `addressFailure` says why.
struct CustomerSaved {
  NewCustomerModel customer;
  std::optional<ActionFailure> addressFailure;
};

// The client's customers, kept on the back office: memory only, replaced by every complete fetch.
class CustomerService final : public Service {
 public:
  explicit CustomerService(ServiceEnv env);

  OwnedList<CustomerService, NewCustomerModel> customers;

  // GET "get_all_user": a success whose list reads completely replaces `customers`; anything else
  // keeps them and yields why.
  QFuture<CustomerResult<std::vector<NewCustomerModel>>> getAndSetCustomerList();

  // Saves as new (POST "add_user") or, when the phone number is known, updates that customer (PUT
  // "update_user", with a new first address registered through "add_user_address"). The list is
  // fetched first; when it cannot be, nothing is sent.
  QFuture<CustomerResult<CustomerSaved>> addCustomer(NewCustomerModel customer);

  // POST "add_user_address".
  QFuture<ActionResult> addAddressToCustomer(CustomerAddressModel address, std::string userId, std::string phone);

  // The customer of `phone` in a freshly fetched list; none when it is not known.
  QFuture<CustomerResult<std::optional<NewCustomerModel>>> customerByContactNo(std::string phone);

  // The customer of `id` in the list held now.
  std::optional<NewCustomerModel> populate(const std::string& id) const;

 private:
  void _send(std::weak_ptr<QPromise<CustomerResult<CustomerSaved>>> promise, NewCustomerModel body, bool isNew,
             std::optional<ActionFailure> addressFailure);
  ApiManager& api_;
  QObject context_;
  FutureGuard futures_;  // after the context: its futures end before it
};

}  // namespace kelvora
