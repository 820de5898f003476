#pragma once

#include <QWidget>

#include <vector>

#include "ui/shell/route_argument.h"

namespace kelvora {

class CustomButton;
class Navigator;

// Stands in for a page whose screen is not built yet: the page's title, a plain sentence that it is not
// built yet, and a way to each page that is (never a dead end).
class NotAvailablePage : public QWidget {
  Q_OBJECT
 public:
  struct Way {
    const char* route;
    const char* label;
    const char* explanation;
  };
  // The built pages a person can go on to from here.
  static const std::vector<Way>& ways();

  NotAvailablePage(const QString& title, Navigator& navigator, RouteArgument argument = {}, QWidget* parent = nullptr);

  // What the page was opened with; the screen that replaces it takes the same.
  const RouteArgument& argument() const { return argument_; }

  QString message() const;
  // The button that opens `route`, or null.
  CustomButton* wayTo(const QString& route) const;

 private:
  RouteArgument argument_;
  QString message_;
  std::vector<std::pair<QString, CustomButton*>> buttons_;
};

}  // namespace kelvora
