#pragma once

#include "ui/screens/backoffice/order_history_page.h"

namespace kelvora {

// "All Ongoing Order": every order stored on this terminal, paid or not; its settings icon uploads
// the paid ones.
class OngoingOrderListScreen : public OrderHistoryPage {
  Q_OBJECT
 public:
  explicit OngoingOrderListScreen(PageContext& context, QWidget* parent = nullptr)
      : OrderHistoryPage(context, OrderHistoryState::Kind::Terminal, parent) {}
};

}  // namespace kelvora
