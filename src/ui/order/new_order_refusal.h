#pragma once

#include <QString>

#include <optional>

#include "services/order_service.h"

namespace kelvora {

// Why no new order can be taken now, as a sentence that starts with `what`: the stored orders cannot be
// read (the file could not give them at the start), so a new one could not be stored; none when it can.
inline std::optional<QString> newOrderRefusal(const OrderService& orders, const QString& what) {
  const auto unread = orders.unreadListError();
  if (!unread) return std::nullopt;
  return what + QStringLiteral(": the stored orders cannot be read now (%1). Try again in a moment.")
                    .arg(QString::fromStdString(unread->message()));
}

}  // namespace kelvora
