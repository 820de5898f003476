#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "core/models/branch_model.h"
#include "core/observable.h"
#include "ui/models/confirm_choice.h"
#include "ui/models/list_fetch.h"

namespace kelvora {

class NewBranchService;

// What the branch list shows and does, without a widget: the account's branches (the service's list),
// fetched on opening and on "TRY AGAIN"; choosing one asks and then selects it.
class BranchListState : public QObject {
  Q_OBJECT

 public:
  static inline const QString kFetchFailed = QStringLiteral(
      "The branches could not be loaded: the back office cannot be reached or did not answer "
      "readably. Check the network and try again.");

  BranchListState(NewBranchService& service, ConfirmChoice confirm, QObject* parent = nullptr);

  const ObservableList<BranchModel>& branches() const;
  ListFetch& fetch() { return fetch_; }
  void refresh();
  // Asks "Do you went to select <name>?" about the branch of `row`; "Yes" selects it.
  void choose(int row);

  static QString question(const BranchModel& branch);
  // How a branch shows in the list: its name over its address.
  static QVariant rowData(const BranchModel& branch, int role);

 private:
  NewBranchService& service_;
  ConfirmChoice confirm_;
  ListFetch fetch_;
};

}  // namespace kelvora
