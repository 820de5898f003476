/*
 * A thin layer over MarketplaceService that exposes its provider names, checks a name before
 * adding it, and removes a name only after the confirm hook's callback runs.
 */
#include "ui/screens/marketplace/marketplace_state.h"

#include "services/marketplace_service.h"

namespace kelvora {

MarketplaceState::MarketplaceState(MarketplaceService& service, ConfirmChoice confirm, QObject* parent)
    : QObject(parent), service_(service), confirm_(std::move(confirm)) {}

const ObservableList<std::string>& MarketplaceState::providers() const {
  return service_.providerNames.view();
}

std::optional<QString> MarketplaceState::checkName(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Required");
  return std::nullopt;
}

bool MarketplaceState::add(const QString& name) {
  // add runs the check itself, so a caller that skips form validation still cannot add an empty
  // name.
  if (checkName(name)) return false;
  service_.addProvider(name.toStdString());
  return true;
}

QString MarketplaceState::removeQuestion(const QString& name) {
  return QStringLiteral("Do you went to remove ") + name + QStringLiteral(" provider from marketplace?");
}

void MarketplaceState::askRemove(std::size_t index) {
  // An out-of-range index asks nothing and removes nothing.
  if (index >= service_.providerNames.size()) return;
  // The name asked about is the one removed, whatever the list holds when the answer comes.
  const std::string name = service_.providerNames[index];
  // The name is captured by value, so the removal does not depend on the list's state when the
  // answer comes.
  confirm_(removeQuestion(QString::fromStdString(name)), [this, name] { service_.removeProvider(name); });
}

}  // namespace kelvora
