#pragma once

#include <QStringList>
#include <QWidget>

#include "core/observable.h"
#include "ui/shell/page_context.h"

class QLabel;

namespace kelvora {

class CustomButton;
class TicketProductService;

// "Other Screen", a maintenance page: "Clear Storage" erases the record store (after the usual
// question), the product-to-group map is listed line by line, and "Add Entry" adds a numbered entry.
class OtherScreen : public QWidget {
  Q_OBJECT
 public:
  explicit OtherScreen(PageContext& context, QWidget* parent = nullptr);

  CustomButton* clearButton() const { return clear_; }
  CustomButton* addEntryButton() const { return add_; }
  QStringList lines() const;
  // "p<n+1>" -> "t<n+1>", n the entries so far.
  void addEntry();

 private:
  void redraw();
  PageContext& context_;
  TicketProductService& map_;
  CustomButton* clear_ = nullptr;
  CustomButton* add_ = nullptr;
  QLabel* entries_ = nullptr;
  Subscription mapChanged_;
};

}  // namespace kelvora
