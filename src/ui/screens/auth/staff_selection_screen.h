#pragma once

#include <QWidget>

#include "core/observable.h"
#include "ui/shell/page_context.h"

class QLabel;
class QVBoxLayout;

namespace kelvora {

// The account's staff (fetched on opening), one card each.
class StaffSelectionScreen : public QWidget {
  Q_OBJECT
 public:
  explicit StaffSelectionScreen(PageContext& context, QWidget* parent = nullptr);
  QStringList names() const;
  // "Loading staff…" while the fetch runs, a failure after it, empty otherwise.
  QString status() const;

 protected:
  // Fetches the staff list every time the screen is shown, not when it is built: behind the sign-in
  // gate it may be built long before the account and branch are known.
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  void fetch();
  PageContext& context_;
  QLabel* status_ = nullptr;
  bool fetching_ = false;
  QVBoxLayout* list_ = nullptr;
  QList<QLabel*> labels_;
  QList<QWidget*> cards_;
  Subscription subscription_;
};

}  // namespace kelvora
