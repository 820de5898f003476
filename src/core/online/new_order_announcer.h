#pragma once

#include <cstddef>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/models/app_order_model.h"

namespace kelvora {

// Which web-app orders waiting to be accepted (the New Order list) the terminal has announced, and
// how many of them nobody has looked at yet (the badge). Kept for the terminal's run, so that an order
// is announced once however often the home page is opened again.
class NewOrderAnnouncer {
 public:
  // A polled list: the new orders not announced before are announced now (their ids are returned,
  // in list order) and, unless the New Order list is in view, counted unseen. Orders no longer new
  // (accepted or cancelled meanwhile) leave the count.
  std::vector<std::string> polled(std::span<const AppOrderModel> orders, bool inView);
  // The New Order list is in view with these orders: they are seen, and never announced again.
  void looked(std::span<const AppOrderModel> orders);
  std::size_t unseen() const { return unseen_.size(); }

 private:
  std::set<std::string> announced_;
  std::set<std::string> unseen_;
};

}  // namespace kelvora
