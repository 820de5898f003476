#include "ui/shell/navigator.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNav, "kelvora.ui")

namespace kelvora {

Navigator::Navigator(ServiceRegistry& services, RecordStore& store, std::vector<RouteEntry> routes, QWidget* parent)
    : QStackedWidget(parent), context_{services, *this, store} {
  for (auto& r : routes) table_.insert(r.name, std::move(r));
}

QWidget* Navigator::build(const QString& route, const QVariant& argument) {
  auto it = table_.constFind(route);
  if (it == table_.constEnd()) {
    qCWarning(lcNav) << "no page for route" << route;
    return nullptr;
  }
  QWidget* page = it->build(context_, argument);
  if (page && wrapper_) page = wrapper_(page, route);
  return page;
}

bool Navigator::push(const QString& route, const QVariant& argument) {
  QWidget* page = build(route, argument);
  if (!page) return false;
  routes_.push_back(route);
  setCurrentIndex(addWidget(page));
  Q_EMIT routeChanged(route);
  return true;
}

bool Navigator::replace(const QString& route, const QVariant& argument) {
  QWidget* page = build(route, argument);
  if (!page) return false;
  if (QWidget* old = currentWidget()) {
    removeWidget(old);
    old->deleteLater();
    routes_.pop_back();
  }
  routes_.push_back(route);
  setCurrentIndex(addWidget(page));
  Q_EMIT routeChanged(route);
  return true;
}

void Navigator::back() {
  if (count() <= 1) return;
  QWidget* top = widget(count() - 1);
  removeWidget(top);
  top->deleteLater();
  routes_.pop_back();
  setCurrentIndex(count() - 1);
  Q_EMIT routeChanged(routes_.back());
}

}  // namespace kelvora
