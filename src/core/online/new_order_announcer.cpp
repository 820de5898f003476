/*
 * Remembers, for the terminal's run, which new web-app orders were announced and which are still
 * unseen. polled announces ids not yet in announced_ and, when the list is out of view, adds them
 * to unseen_; looked marks the listed new orders announced and clears unseen_.
 */
#include "core/online/new_order_announcer.h"

#include "core/online/app_order_rules.h"

namespace kelvora {

namespace {

bool isNew(const AppOrderModel& order) {
  return appOrderListed(order, AppOrderStatus::NEW_ORDER, AppOrderType::ALL);
}

}  // namespace

std::vector<std::string> NewOrderAnnouncer::polled(std::span<const AppOrderModel> orders, bool inView) {
  std::vector<std::string> fresh;
  std::set<std::string> waiting;
  for (const AppOrderModel& order : orders) {
    if (!isNew(order)) continue;
    waiting.insert(order.id);
    if (announced_.insert(order.id).second) fresh.push_back(order.id);
  }
  // Ids missing from this poll's new orders leave the count, but announced_ keeps them.
  std::erase_if(unseen_, [&waiting](const std::string& id) { return !waiting.contains(id); });
  if (!inView) unseen_.insert(fresh.begin(), fresh.end());
  return fresh;
}

void NewOrderAnnouncer::looked(std::span<const AppOrderModel> orders) {
  for (const AppOrderModel& order : orders) {
    if (isNew(order)) announced_.insert(order.id);
  }
  unseen_.clear();
}

}  // namespace kelvora
