#pragma once

#include <QWidget>

#include "ui/shell/page_context.h"

class QLabel;

namespace kelvora {

class CustomButton;
class TestPagePrints;

// "Demo Screen": "Print" sends a test page to every billing printer and says how each one went.
class DemoScreen : public QWidget {
  Q_OBJECT
 public:
  explicit DemoScreen(PageContext& context, QWidget* parent = nullptr);
  CustomButton* printButton() const { return print_; }
  QLabel* statusLabel() const { return status_; }
  TestPagePrints& tests() { return *tests_; }
  // False when nothing was sent (no billing printer, or pages still on their way).
  bool print();

 private:
  void showStatus();
  PageContext& context_;
  TestPagePrints* tests_ = nullptr;
  CustomButton* print_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace kelvora
