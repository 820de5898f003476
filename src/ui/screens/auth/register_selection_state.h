#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "core/models/register_model.h"
#include "core/observable.h"
#include "services/future_guard.h"
#include "ui/models/confirm_choice.h"
#include "ui/models/list_fetch.h"

namespace kelvora {

class RegisterService;

// What register selection shows and does: the registers of the account, fetched on opening (empty until
// the answer); a failed fetch keeps what was shown. Choosing one asks and then saves it.
class RegisterSelectionState : public QObject {
  Q_OBJECT

 public:
  static inline const QString kFetchFailed = QStringLiteral(
      "The registers could not be loaded: the back office cannot be reached or did not answer "
      "readably. Check the network and try again.");

  RegisterSelectionState(RegisterService& service, ConfirmChoice confirm, QObject* parent = nullptr);

  const ObservableList<RegisterModel>& registers() const { return registers_; }
  ListFetch& fetch() { return fetch_; }
  void refresh();
  // Asks "Do you really went to select Register (<name>) ?"; "Yes" saves that register.
  void choose(int row);

  static QString question(const RegisterModel& reg);
  static QVariant rowData(const RegisterModel& reg, int role);

 private:
  RegisterService& service_;
  ConfirmChoice confirm_;
  ObservableList<RegisterModel> registers_;
  FutureGuard futures_;  // the service's answers this state waits on; cancelled when it goes
  ListFetch fetch_;      // after the guard: it ends first, quietly
};

}  // namespace kelvora
