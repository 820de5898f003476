/*
 * Keeps a stack of entries beside the stacked widget's pages; each entry holds a route name, its
 * argument and a guarded pointer to the page built for it. Pages come from the route table's
 * builder, then the optional wrapper, and destroyPage removes one on every pop. The built_ flag
 * lets releasePages drop every page while the entries stay, and rebuildPages builds them again
 * from the bottom up.
 */
#include "ui/shell/navigator.h"

#include <QLoggingCategory>

#include <algorithm>

#include "ui/common/app_dialog.h"

Q_LOGGING_CATEGORY(lcNav, "kelvora.ui")

namespace kelvora {

Navigator::Navigator(ServiceRegistry& services, std::vector<RouteEntry> routes, QWidget* parent)
    : QStackedWidget(parent), context_{services, *this} {
  // On a duplicate name, QHash::insert keeps the later entry.
  for (auto& r : routes) table_.insert(r.name, std::move(r));
}

const RouteEntry* Navigator::route(const QString& name) const {
  auto it = table_.constFind(name);
  // The pointer points into table_, which only the constructor fills.
  return it == table_.constEnd() ? nullptr : &*it;
}

std::vector<QString> Navigator::routeStack() const {
  std::vector<QString> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.route);
  return out;
}

QWidget* Navigator::build(const QString& route, const RouteArgument& argument) {
  const RouteEntry* entry = this->route(route);
  if (entry == nullptr) return nullptr;
  QWidget* page = entry->build(context_, argument);
  // Only a non-null page is wrapped, and what the wrapper returns takes the page's place.
  if (page && wrapper_) page = wrapper_(page, route);
  return page;
}

void Navigator::showPage(Entry& entry) {
  entry.page = build(entry.route, entry.argument);
  // A null page leaves the entry without one and the shown widget unchanged.
  if (entry.page) setCurrentIndex(addWidget(entry.page));
}

void Navigator::destroyPage(Entry& entry) {
  QWidget* page = entry.page.data();
  entry.page = nullptr;
  if (page == nullptr) return;
  // Its questions go at once, unanswered: a page that is going away must not act on a late "YES".
  AppDialog::withdrawAskedFrom(page);
  // Windows parented to the page are hidden now, since deleteLater removes them only on a later
  // pass of the event loop.
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (w->isWindow()) w->hide();
  }
  removeWidget(page);
  page->hide();
  page->setEnabled(false);
  // Later, not now: the page may be the one whose own action led here.
  page->deleteLater();
}

bool Navigator::push(const QString& route, const RouteArgument& argument) {
  if (!hasRoute(route)) {
    qCWarning(lcNav) << "no page for route" << route;
    return false;
  }
  entries_.push_back({route, argument, nullptr});
  // While released, only the entry is added, and rebuildPages builds its page.
  if (built_) showPage(entries_.back());
  Q_EMIT routeChanged(route);
  return true;
}

bool Navigator::replace(const QString& route, const RouteArgument& argument) {
  if (!hasRoute(route)) {
    qCWarning(lcNav) << "no page for route" << route;
    return false;
  }
  // On an empty stack, replace acts as push.
  if (!entries_.empty()) {
    destroyPage(entries_.back());
    entries_.pop_back();
  }
  entries_.push_back({route, argument, nullptr});
  if (built_) showPage(entries_.back());
  Q_EMIT routeChanged(route);
  return true;
}

bool Navigator::returnTo(const QString& route, const RouteArgument& argument) {
  // The lowest match is taken. With [A, B, C, D] and B, keep is 2, so C and D go, and replace
  // rebuilds B, leaving [A, B].
  const auto found = std::ranges::find(entries_, route, &Entry::route);
  if (found != entries_.end()) {
    const auto keep = static_cast<std::size_t>(found - entries_.begin()) + 1;
    while (entries_.size() > keep) {
      destroyPage(entries_.back());
      entries_.pop_back();
    }
  }
  return replace(route, argument);
}

void Navigator::back() {
  // The bottom entry stays, so entries_.back() below never meets an empty stack.
  if (entries_.size() <= 1) return;
  destroyPage(entries_.back());
  entries_.pop_back();
  if (built_ && entries_.back().page) setCurrentWidget(entries_.back().page);
  Q_EMIT routeChanged(entries_.back().route);
}

void Navigator::releasePages() {
  built_ = false;
  // Top down, so each page goes before those beneath it.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) destroyPage(*it);
}

void Navigator::rebuildPages() {
  if (built_) return;
  built_ = true;
  // One page after the other, so that each is built seeing the stack beneath it, as when it was pushed.
  std::vector<Entry> stack = std::move(entries_);
  // A moved-from vector is valid but unspecified, so it is emptied before reuse.
  entries_.clear();
  for (auto& e : stack) {
    entries_.push_back({std::move(e.route), std::move(e.argument), nullptr});
    showPage(entries_.back());
  }
}

}  // namespace kelvora
