/*
 * Sets a highlighted button's label from the order's app-order payment text; the button gets no
 * tap action.
 */
#include "ui/common/app_order_pay_button.h"

#include "core/order/payment_rules.h"

namespace kelvora {

AppOrderPayButton::AppOrderPayButton(const PosOrderModel& order, QWidget* parent)
    : CustomButton(QString(), true, {}, parent) {
  setOrder(order);
}

void AppOrderPayButton::setOrder(const PosOrderModel& order) {
  // An order without an app order gets an empty label.
  setLabel(QString::fromStdString(order.appOrder ? appOrderPayLabel(*order.appOrder) : std::string()));
}

}  // namespace kelvora
