#pragma once

#include <QWidget>

#include "core/observable.h"
#include "ui/screens/auth/sign_in_parts.h"
#include "ui/shell/page_context.h"

class QVBoxLayout;

namespace kelvora {

// Lists the account's branches (fetched on opening); tapping one selects it after a question.
class BranchListScreen : public QWidget {
  Q_OBJECT
 public:
  explicit BranchListScreen(PageContext& context, QWidget* parent = nullptr);
  // The branch cards, in list order.
  QList<QWidget*> cards() const { return cards_; }
  void tapCard(int index);
  signin::FetchStatus* fetchStatus() const { return status_; }

  static inline const QString kFetchFailed = QStringLiteral(
      "The branches could not be loaded: the back office cannot be reached or did not answer "
      "readably. Check the network and try again.");

 Q_SIGNALS:
  // A fetch of the branch list has ended.
  void fetched(bool ok);

 private:
  void rebuild();
  void fetch();
  PageContext& context_;
  QVBoxLayout* list_ = nullptr;
  QList<QWidget*> cards_;
  signin::FetchStatus* status_ = nullptr;
  Subscription subscription_;
};

}  // namespace kelvora
