#pragma once

#include <QHash>
#include <QPointer>
#include <QStackedWidget>
#include <QString>

#include <functional>
#include <vector>

#include "ui/shell/page_context.h"
#include "ui/shell/route_argument.h"
#include "ui/shell/routes.h"

namespace kelvora {

// The stack of pages: push, replace and back by route name, with one argument per page. The stack is
// kept as routes and arguments, so that the sign-in gate can destroy every page (and what it opened)
// while a step is unmet and build them anew, with fresh state, once all steps are met.
class Navigator : public QStackedWidget {
  Q_OBJECT
 public:
  // Wraps every built page.
  using PageWrapper = std::function<QWidget*(QWidget* page, const QString& route)>;

  struct Entry {
    QString route;
    RouteArgument argument;
    QPointer<QWidget> page;  // null while the pages are released
  };

  Navigator(ServiceRegistry& services, std::vector<RouteEntry> routes, QWidget* parent = nullptr);

  void setPageWrapper(PageWrapper wrapper) { wrapper_ = std::move(wrapper); }

  // An unknown route is refused (false) and changes nothing. While the pages are released, the stack
  // changes and the pages are built when they come back.
  bool push(const QString& route, const RouteArgument& argument = {});
  bool replace(const QString& route, const RouteArgument& argument = {});
  // Goes back to the lowest page of `route` in the stack, closing every page above it, and shows it
  // anew with `argument`; without such a page, replaces the top one. Leaving an order for the order place
  // page this way keeps the stack from growing with every order of the day.
  bool returnTo(const QString& route, const RouteArgument& argument = {});
  // Closes the top page; the first page is never closed.
  void back();

  // Destroys every page and the dialogs it asked, keeping the stack of routes and arguments.
  void releasePages();
  // Builds every page of the stack anew (after releasePages); the top one shows.
  void rebuildPages();
  bool pagesBuilt() const { return built_; }

  int depth() const { return static_cast<int>(entries_.size()); }
  QString currentRoute() const { return entries_.empty() ? QString() : entries_.back().route; }
  std::vector<QString> routeStack() const;
  const std::vector<Entry>& entries() const { return entries_; }
  // The page on top, or null while the pages are released.
  QWidget* currentPage() const { return entries_.empty() ? nullptr : entries_.back().page.data(); }
  bool hasRoute(const QString& route) const { return table_.contains(route); }
  const RouteEntry* route(const QString& name) const;
  PageContext& context() { return context_; }

 Q_SIGNALS:
  void routeChanged(const QString& route);

 private:
  QWidget* build(const QString& route, const RouteArgument& argument);
  void showPage(Entry& entry);
  void destroyPage(Entry& entry);

  PageContext context_;
  QHash<QString, RouteEntry> table_;
  std::vector<Entry> entries_;
  PageWrapper wrapper_;
  bool built_ = true;
};

}  // namespace kelvora
