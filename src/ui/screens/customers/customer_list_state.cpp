/*
 * Holds the state of the customer list page. rows_ is rebuilt from the service's customers
 * filtered by the search text whenever either one changes, including when a sync replaces the
 * service's list. sync runs the service's fetch through ListFetch, shows the error message in a
 * toast when it fails, and reports success back to the fetch. columns describes the five text
 * columns of the table.
 */
#include "ui/screens/customers/customer_list_state.h"

#include "core/customer/customer_rules.h"
#include "services/customer_service.h"

namespace kelvora {

namespace {

QString fromStd(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

CustomerListState::CustomerListState(CustomerService& customers, std::function<void(const QString&)> toast,
                                     QObject* parent)
    : QObject(parent), service_(customers), toast_(std::move(toast)) {
  // Rows are filled once at once, then again on every change to the service's list.
  rebuildRows();
  subscription_ = service_.customers.subscribe([this](const ListChange&) { rebuildRows(); });
}

void CustomerListState::setSearchText(const QString& text) {
  // Setting the same text again does not rebuild the rows.
  if (text == search_) return;
  search_ = text;
  rebuildRows();
}

void CustomerListState::rebuildRows() {
  // Every rebuild searches the whole customer list again.
  rows_.assign(searchCustomersByPhone(service_.customers.items(), search_.toStdString()));
}

void CustomerListState::sync() {
  fetch_.start([this] {
    // The continuation runs in this object's context; its boolean result tells fetch_ whether the
    // sync succeeded.
    return futures_.track(service_.getAndSetCustomerList())
        .then(this, [this](const CustomerResult<std::vector<NewCustomerModel>>& result) {
          if (!result && toast_) toast_(fromStd(result.error().message));
          return result.has_value();
        });
  });
}

std::vector<TableColumn<NewCustomerModel>> CustomerListState::columns() {
  // Wraps a text getter so that only DisplayRole yields a value and every other role yields an
  // empty QVariant.
  auto text = [](std::function<QString(const NewCustomerModel&)> f) {
    return [f = std::move(f)](const NewCustomerModel& c, int role) -> QVariant {
      return role == Qt::DisplayRole ? QVariant(f(c)) : QVariant();
    };
  };
  return {
      {QStringLiteral("Name"), text([](const NewCustomerModel& c) { return fromStd(c.userName); })},
      {QStringLiteral("Mobile No \nEmail"), text([](const NewCustomerModel& c) {
         // A customer with no email shows an empty second line.
         return fromStd(c.userPhoneNumber) + QStringLiteral("\n") + fromStd(c.userEmail.value_or(""));
       })},
      {QStringLiteral("Birth day"),
       text([](const NewCustomerModel& c) { return fromStd(monthDayText(c.dateOfBirth)); })},
      {QStringLiteral("Marriage Day"),
       text([](const NewCustomerModel& c) { return fromStd(monthDayText(c.dateOfMarriage)); })},
      {QStringLiteral("Address \nPin / Zip Code"),
       text([](const NewCustomerModel& c) { return fromStd(customerAddressCell(c)); })},
  };
}

}  // namespace kelvora
