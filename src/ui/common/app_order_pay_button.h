#pragma once

#include "core/models/pos_order_model.h"
#include "ui/common/custom_button.h"

namespace kelvora {

// The pay button of an order from the client's app: highlighted, labelled with what the app order says
// about its payment ("PAID", "COD" or "PAY" and the grand total), and without an action, since the app
// order is settled by its own steps.
class AppOrderPayButton : public CustomButton {
 public:
  explicit AppOrderPayButton(const PosOrderModel& order, QWidget* parent = nullptr);
  void setOrder(const PosOrderModel& order);
};

}  // namespace kelvora
