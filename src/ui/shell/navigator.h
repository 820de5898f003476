#pragma once

#include <QHash>
#include <QStackedWidget>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

#include "ui/shell/page_context.h"
#include "ui/shell/routes.h"

namespace kelvora {

// The stack of pages: push, replace and back by route name, with one argument per page.
class Navigator : public QStackedWidget {
  Q_OBJECT
 public:
  // Wraps every built page (the sign-in gate wraps each routed page).
  using PageWrapper = std::function<QWidget*(QWidget* page, const QString& route)>;

  Navigator(ServiceRegistry& services, RecordStore& store, std::vector<RouteEntry> routes, QWidget* parent = nullptr);

  void setPageWrapper(PageWrapper wrapper) { wrapper_ = std::move(wrapper); }

  bool push(const QString& route, const QVariant& argument = {});
  bool replace(const QString& route, const QVariant& argument = {});
  // Closes the top page; the first page is never closed.
  void back();

  int depth() const { return count(); }
  QString currentRoute() const { return routes_.empty() ? QString() : routes_.back(); }
  const std::vector<QString>& routeStack() const { return routes_; }
  bool hasRoute(const QString& route) const { return table_.contains(route); }
  PageContext& context() { return context_; }

 Q_SIGNALS:
  void routeChanged(const QString& route);

 private:
  QWidget* build(const QString& route, const QVariant& argument);

  PageContext context_;
  QHash<QString, RouteEntry> table_;
  std::vector<QString> routes_;
  PageWrapper wrapper_;
};

}  // namespace kelvora
