/*
 * Supplies the tax list page's data: the service's tax list, a fetch run on request, the table's
 * column texts, and the two questions passed to the confirmation callback.
 */
#include "ui/screens/backoffice/tax_list_state.h"

#include <QFuture>

#include <algorithm>

#include "core/order/money.h"
#include "core/text_case.h"
#include "services/tax_service.h"

namespace kelvora {

namespace {

QString words(std::string text) {
  // Underscores become spaces before capitalizeWords, so a stored snake_case value shows as
  // separate capitalised words.
  std::ranges::replace(text, '_', ' ');
  return QString::fromStdString(capitalizeWords(text));
}

}  // namespace

TaxListState::TaxListState(TaxService& taxes, ConfirmChoice confirm, QObject* parent)
    : QObject(parent), service_(taxes), confirm_(std::move(confirm)) {}

const ObservableList<ServiceTaxModel>& TaxListState::taxes() const {
  return service_.serviceTaxList.view();
}

void TaxListState::sync() {
  fetch_.start([this] {
    // ListFetch gets a future of bool: true when the service returned taxes, false otherwise.
    return service_.getAllServiceTax().then(
        [](const FetchResult<std::vector<ServiceTaxModel>>& r) { return r.has_value(); });
  });
}

QString TaxListState::taxValue(const ServiceTaxModel& tax) {
  if (tax.serviceTaxTypeIsFlat) return QString::fromStdString(numToAmount(tax.serviceTaxTotalFlatAmount)) + " Flat";
  // A divided tax shows the sum of its two parts, so SGST 9 and CGST 9 give "18.00 %"; an
  // undivided one shows its total percentage.
  const double rate = tax.serviceTaxIsDivided ? tax.serviceTaxSgst + tax.serviceTaxCgst : tax.serviceTaxTotalPercentage;
  return QString::fromStdString(numToAmount(rate)) + " %";
}

std::vector<TableColumn<ServiceTaxModel>> TaxListState::columns() {
  auto text = [](std::function<QString(const ServiceTaxModel&)> f) {
    return [f = std::move(f)](const ServiceTaxModel& t, int role) -> QVariant {
      // Only the display role gets text; every other role gets an empty value.
      return role == Qt::DisplayRole ? QVariant(f(t)) : QVariant();
    };
  };
  return {
      {QStringLiteral("Tax Name"),
       text([](const ServiceTaxModel& t) { return QString::fromStdString(t.serviceTaxName); })},
      {QStringLiteral("Tax Type"), text([](const ServiceTaxModel& t) { return words(t.serviceTaxType); })},
      {QStringLiteral("Applied On"), text([](const ServiceTaxModel& t) { return words(t.serviceTaxFor); })},
      {QStringLiteral("Tax Value"), text(&TaxListState::taxValue)},
      {QStringLiteral("Actions"), {}},
  };
}

void TaxListState::askEdit() {
  confirm_(QStringLiteral("Do you really went to delete edit tax?"), [] {});
}

void TaxListState::askDelete() {
  confirm_(QStringLiteral("Do you really went to delete this tax?"), [] {});
}

}  // namespace kelvora
