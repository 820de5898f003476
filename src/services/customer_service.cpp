/*
 * Talks to the back office about customers: fetches the whole list into `customers`, saves a
 * customer as new or as an update of the one with the same phone number, registers addresses and
 * looks customers up. addCustomer always fetches the list first, then takes one of three paths
 * that each end in _send, which settles a promise whose future the caller got before any request
 * went out. Each step runs on context_ and is tracked by futures_, and the promise is reached only
 * through a weak pointer, so a step that runs after the promise is gone does nothing. Every save
 * also starts a fresh list fetch.
 */
#include "services/customer_service.h"

#include <QLoggingCategory>
#include <QPromise>

#include "core/customer/customer_rules.h"
#include "services/fetch_result.h"

namespace kelvora {

namespace {

Q_LOGGING_CATEGORY(lcCustomers, "kelvora.customers")

constexpr std::string_view kListEndpoint = "get_all_user";

// Settles at most once: a promise already dropped or already finished is left alone, so no path
// can report twice.
template <class T>
void settle(const std::weak_ptr<QPromise<T>>& weak, T value) {
  auto p = weak.lock();
  if (!p || p->future().isFinished()) return;
  p->addResult(std::move(value));
  p->finish();
}

// Example: what "The list could not be read" with detail "bad field" gives "The list could not be
// read (bad field). Try again."; unlike compose it adds no advice about the network.
ActionFailure unreadable(const std::string& what, const std::string& detail) {
  ActionFailure f;
  f.kind = ActionFailure::Kind::unreachable;
  f.detail = detail;
  f.message = what + " (" + detail + "). Try again.";
  return f;
}

}  // namespace

CustomerService::CustomerService(ServiceEnv env) : api_(env.api) {}

QFuture<CustomerResult<std::vector<NewCustomerModel>>> CustomerService::getAndSetCustomerList() {
  return futures_.track(api_.request(kListEndpoint, RequestType::get, {.showLog = true}))
      .then(&context_, [this](const ApiResult& result) -> CustomerResult<std::vector<NewCustomerModel>> {
        // Checked before reading the list, so an unreachable or refusing back office gets
        // compose's text and only a success reaches readResponseList.
        if (auto failure = callFailure(result, "the customer list was not loaded")) {
          qCInfo(lcCustomers) << "customer list fetch failed:" << failure->message.c_str();
          return std::unexpected(*failure);
        }
        auto list = readResponseList<NewCustomerModel>(result, kListEndpoint);
        if (!list) {
          qCInfo(lcCustomers) << "customer list unreadable:" << list.error().message.c_str();
          return std::unexpected(
              unreadable("The customer list from the back office could not be read", list.error().message));
        }
        // Replaced only once the whole list has read; an unreadable answer leaves the held list as
        // it was.
        customers.assign(*list);
        return std::move(*list);
      });
}

QFuture<CustomerResult<CustomerSaved>> CustomerService::addCustomer(NewCustomerModel customer) {
  auto promise = futures_.promise<CustomerResult<CustomerSaved>>();
  std::weak_ptr<QPromise<CustomerResult<CustomerSaved>>> weak = promise;
  // The future is taken now and returned at once; the steps below settle it later.
  QFuture<CustomerResult<CustomerSaved>> future = promise->future();
  futures_.track(getAndSetCustomerList())
      .then(&context_, [this, weak,
                        customer = std::move(customer)](const CustomerResult<std::vector<NewCustomerModel>>& list) {
        if (!list) {
          settle(weak,
                 CustomerResult<CustomerSaved>(std::unexpected(retold(list.error(), "the customer was not saved"))));
          return;
        }
        const NewCustomerModel* found = customerWithPhone(*list, customer.userPhoneNumber);
        NewCustomerModel body = customer;
        if (found == nullptr) {
          // A new customer goes without any typed id and without addresses that already have an
          // id, so only new addresses are sent.
          body.id.reset();
          std::erase_if(body.userAddress, [](const CustomerAddressModel& a) { return a.id.has_value(); });
          _send(weak, std::move(body), true, std::nullopt);
          return;
        }
        const NewCustomerModel known = *found;
        body.id = known.id;
        // A known customer is updated under its listed id; its addresses never travel with the
        // update.
        body.userAddress.clear();
        // A new first address goes to the known customer by a call of its own; the update carries none.
        if (customer.userAddress.empty() || customer.userAddress.front().id) {
          _send(weak, std::move(body), false, std::nullopt);
          return;
        }
        futures_
            .track(addAddressToCustomer(customer.userAddress.front(), known.id.value_or(""), customer.userPhoneNumber))
            .then(&context_, [this, weak, body = std::move(body)](const ActionResult& added) mutable {
              std::optional<ActionFailure> failure;
              if (!added) failure = added.error();
              // The update goes ahead even when the address call failed; that failure travels in
              // CustomerSaved instead of failing the save.
              _send(weak, std::move(body), false, std::move(failure));
            });
      });
  return future;
}

void CustomerService::_send(std::weak_ptr<QPromise<CustomerResult<CustomerSaved>>> weak, NewCustomerModel body,
                            bool isNew, std::optional<ActionFailure> addressFailure) {
  // New customers are posted to "add_user", known ones put to "update_user".
  const std::string_view endpoint = isNew ? "add_user" : "update_user";
  futures_.track(api_.request(endpoint, isNew ? RequestType::post : RequestType::put, {body.toMap(), true}))
      .then(&context_, [this, weak, addressFailure = std::move(addressFailure)](const ApiResult& result) {
        // The list follows every save, whatever its outcome.
        getAndSetCustomerList();
        if (auto failure = callFailure(result, "the customer was not saved")) {
          settle(weak, CustomerResult<CustomerSaved>(std::unexpected(*failure)));
          return;
        }
        auto data = result->data();
        // Any success without a customer map is reported as a failure, though the back office may
        // have saved it.
        if (!data || !data->is_object()) {
          const std::string why = !data ? data.error().message() : "no customer in the answer";
          settle(weak, CustomerResult<CustomerSaved>(std::unexpected(
                           unreadable("The back office took the customer but did not answer with it", why))));
          return;
        }
        auto saved = NewCustomerModel::fromMap(data->get_object());
        if (!saved) {
          settle(weak,
                 CustomerResult<CustomerSaved>(std::unexpected(unreadable(
                     "The back office took the customer but its answer could not be read", saved.error().message()))));
          return;
        }
        // Success carries the address failure, if any, from the step before.
        settle(weak, CustomerResult<CustomerSaved>(CustomerSaved{std::move(*saved), addressFailure}));
      });
}

QFuture<ActionResult> CustomerService::addAddressToCustomer(CustomerAddressModel address, std::string userId,
                                                            std::string phone) {
  json::object body{{"user_id", userId},
                    {"address_details", address.addressDetails},
                    {"address_lat", address.addressLat},
                    {"address_lng", address.addressLng},
                    {"address_city", address.addressCity},
                    {"address_state", address.addressState},
                    {"phone_number", phone}};
  return futures_.track(api_.request("add_user_address", RequestType::post, {std::move(body), true}))
      .then(&context_, [](const ApiResult& result) -> ActionResult {
        if (auto failure = callFailure(result, "the new address was not registered")) return std::unexpected(*failure);
        return {};
      });
}

QFuture<CustomerResult<std::optional<NewCustomerModel>>> CustomerService::customerByContactNo(std::string phone) {
  return futures_.track(getAndSetCustomerList())
      .then(&context_,
            [phone = std::move(phone)](const CustomerResult<std::vector<NewCustomerModel>>& list)
                -> CustomerResult<std::optional<NewCustomerModel>> {
              // A failed fetch passes its failure on unchanged; an unknown phone is a success with
              // no customer.
              if (!list) return std::unexpected(list.error());
              const NewCustomerModel* found = customerWithPhone(*list, phone);
              return found ? std::optional<NewCustomerModel>(*found) : std::nullopt;
            });
}

std::optional<NewCustomerModel> CustomerService::populate(const std::string& id) const {
  // Searches the list held now; unlike customerByContactNo it fetches nothing.
  const NewCustomerModel* found = customerWithId(customers.items(), id);
  return found ? std::optional<NewCustomerModel>(*found) : std::nullopt;
}

}  // namespace kelvora
