#pragma once

#include "ui/screens/backoffice/order_history_page.h"

namespace kelvora {

// "All Order": the branch's orders as the back office holds them, fetched on opening.
class OrderListScreen : public OrderHistoryPage {
  Q_OBJECT
 public:
  explicit OrderListScreen(PageContext& context, QWidget* parent = nullptr)
      : OrderHistoryPage(context, OrderHistoryState::Kind::BackOffice, parent) {}
};

}  // namespace kelvora
