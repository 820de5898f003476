#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

#include "ui/shell/page_context.h"
#include "ui/shell/route_argument.h"

namespace kelvora {

// A named page of the terminal: how to build it with its one argument.
struct RouteEntry {
  QString name;
  QString pageName;  // the page's type name
  QString title;     // what a person calls the page ("Order Place")
  std::function<QWidget*(PageContext&, const RouteArgument& argument)> build;
  bool built = true;  // false: the page's screen is not built yet and a stand-in shows
};

inline constexpr const char* kInitialRoute = "/order-place";

// The route table of the terminal.
std::vector<RouteEntry> getPages();
// The route names of the table, in table order.
QStringList routeNames();

}  // namespace kelvora
