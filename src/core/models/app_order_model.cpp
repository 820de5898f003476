/*
 * Reads app orders from the back office's map. AppOrderModel::fromMap checks each member by type
 * and keeps the ones the order needs. It reads the item list as OrderItem records and the optional
 * address as an AddressModel record. Add-on maps go through OrderItemAddon only to be checked;
 * their values are dropped. The map itself is kept as source, which toMap returns unchanged.
 */
#include "core/models/app_order_model.h"

#include "core/models/model_reading.h"

namespace kelvora {

ReadResult<OrderItem> OrderItem::fromMap(const json::object& map) {
  OrderItem item;
  KELVORA_TRY(name, readText(map, "item_name"));
  KELVORA_TRY(quantity, readInt(map, "item_quantity"));
  KELVORA_CHECK(readOptText(map, "item_image"));
  KELVORA_TRY(price, readNumber(map, "item_varient_price"));
  // Assigned only after all three kept reads, so the item is filled in one place.
  item.itemName = std::move(name);
  item.itemQuantity = quantity;
  item.itemVarientPrice = price;
  return item;
}

ReadResult<OrderItemAddon> OrderItemAddon::fromMap(const json::object& map) {
  KELVORA_TRY(id, readText(map, "_id"));
  KELVORA_TRY(name, readText(map, "item_addon_name"));
  KELVORA_TRY(quantity, readInt(map, "item_addon_quantity"));
  KELVORA_CHECK(readOptText(map, "image_url"));
  KELVORA_TRY(price, readNumber(map, "item_addon_price"));
  return OrderItemAddon{std::move(id), std::move(name), quantity, price};
}

ReadResult<AppOrderModel> AppOrderModel::fromMap(const json::object& map) {
  AppOrderModel o;
  KELVORA_TRY(id, readText(map, "_id"));
  o.id = std::move(id);
  KELVORA_TRY(name, readText(map, "order_user_full_name"));
  o.orderUserFullName = std::move(name);
  KELVORA_CHECK(readOptText(map, "order_table_number"));
  // Optional: an order without a grand total still reads, and the member stays empty.
  KELVORA_TRY(total, readOptNumber(map, "order_grand_total"));
  o.orderGrandTotal = total;
  KELVORA_TRY(paymentType, readText(map, "order_payment_type"));
  o.orderPaymentType = std::move(paymentType);
  KELVORA_CHECK(readOptText(map, "order_note"));
  KELVORA_TRY(phone, readText(map, "order_delivery_phone_number"));
  o.orderDeliveryPhoneNumber = std::move(phone);
  KELVORA_TRY(booking, readText(map, "order_booking_type"));
  o.orderBookingType = std::move(booking);
  KELVORA_TRY(createdAt, readTime(map, "createdAt"));
  o.createdAt = createdAt;
  KELVORA_CHECK(readNumber(map, "order_count_id"));
  // Checked as a number but kept as its JSON text. The check on the line above is what lets at()
  // find the key here.
  o.orderCountId = toJsonText(map.at("order_count_id"));
  KELVORA_TRY(items, readRecordList<OrderItem>(map, "order_items"));
  o.orderItems = std::move(items);
  // Checked only: an order whose add-on list is malformed fails here, but a valid list is not
  // kept.
  KELVORA_CHECK(readRecordList<OrderItemAddon>(map, "order_addons_items"));
  KELVORA_TRY(status, readText(map, "order_status"));
  o.orderStatus = std::move(status);
  KELVORA_TRY(paymentStatus, readText(map, "order_payment_status"));
  o.orderPaymentStatus = std::move(paymentStatus);
  KELVORA_CHECK(readText(map, "order_via"));
  KELVORA_TRY(deliveryCharge, readNumber(map, "delivery_charge"));
  o.deliveryCharge = deliveryCharge;
  // The address is read from the key "address_id" as a nested record, and it may be absent.
  KELVORA_TRY(address, readOptRecord<AddressModel>(map, "address_id"));
  o.address = std::move(address);
  KELVORA_CHECK(readOptText(map, "order_status_note"));
  o.source = ownedCopy(map);
  return o;
}

}  // namespace kelvora
