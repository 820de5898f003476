#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

#include "ui/shell/page_context.h"

namespace kelvora {

// A named page of the terminal: how to build it with its one argument.
struct RouteEntry {
  QString name;
  QString pageName;  // the page's type name
  std::function<QWidget*(PageContext&, const QVariant& argument)> build;
};

inline constexpr const char* kInitialRoute = "/order-place";

// The route table of the terminal.
std::vector<RouteEntry> getPages();

}  // namespace kelvora
