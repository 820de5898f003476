/*
 * Holds the registers shown for selection and fetches them through RegisterService via a
 * ListFetch. A finished answer replaces the list only when it carries one. Choosing a row asks the
 * question through the `confirm` callback and saves the register only on "Yes".
 */
#include "ui/screens/auth/register_selection_state.h"

#include <QPointer>

#include "services/register_service.h"
#include "ui/models/list_roles.h"

namespace kelvora {

RegisterSelectionState::RegisterSelectionState(RegisterService& service, ConfirmChoice confirm, QObject* parent)
    : QObject(parent), service_(service), confirm_(std::move(confirm)) {}

void RegisterSelectionState::refresh() {
  // The staff secrets are hashed off the UI thread; the list changes when they are done.
  fetch_.start([this] {
    // The answer is tracked by `futures_`, so it is cancelled if this state goes first; the bool
    // given back says whether a list arrived.
    return futures_.track(service_.getALlRegister())
        .then(this, [this](const std::optional<std::vector<RegisterModel>>& list) {
          if (list) registers_.assign(*list);  // a failure keeps the registers shown so far
          return list.has_value();
        });
  });
}

void RegisterSelectionState::choose(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= registers_.size()) return;
  // The register is copied, so "Yes" saves the one asked about even if a refresh replaces the list
  // while the question is open.
  const RegisterModel reg = registers_[static_cast<std::size_t>(row)];
  QPointer<RegisterSelectionState> self(this);
  // `self` turns null if the state is destroyed while the question is open; a late "Yes" then
  // saves nothing.
  confirm_(question(reg), [self, reg] {
    if (self) self->service_.saveRegister(reg);
  });
}

QString RegisterSelectionState::question(const RegisterModel& reg) {
  return QStringLiteral("Do you really went to select Register (") + QString::fromStdString(reg.name) +
         QStringLiteral(") ?");
}

// Only the title and id roles carry data; every other role gives an invalid QVariant.
QVariant RegisterSelectionState::rowData(const RegisterModel& reg, int role) {
  switch (role) {
    case TitleRole:
      return QString::fromStdString(reg.name);
    case IdRole:
      return QString::fromStdString(reg.id);
    default:
      return {};
  }
}

}  // namespace kelvora
