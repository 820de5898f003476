#pragma once

#include <QWidget>

#include "core/observable.h"
#include "ui/shell/page_context.h"

class QLabel;
class QVBoxLayout;

namespace kelvora {

class ListStatus;

// The account's staff (fetched on opening), one card each.
class StaffSelectionScreen : public QWidget {
  Q_OBJECT
 public:
  explicit StaffSelectionScreen(PageContext& context, QWidget* parent = nullptr);
  QStringList names() const;
  ListStatus* listStatus() const { return status_; }

 private:
  void fetch();
  void rebuild();
  PageContext& context_;
  QVBoxLayout* list_ = nullptr;
  ListStatus* status_ = nullptr;
  QList<QLabel*> labels_;
  QList<QWidget*> cards_;
  Subscription subscription_;
};

}  // namespace kelvora
