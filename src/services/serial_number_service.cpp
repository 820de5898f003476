#include "services/serial_number_service.h"

#include <algorithm>

#include "core/order/bill_number.h"

namespace kelvora {

SerialNumberService::SerialNumberService(ServiceEnv env)
    : serialNumber(std::make_shared<const SerialNumberModel>()),
      store_(env.store),
      serialNumberStorage_(env.store, "SERIAL_NO", serialNumber, WhenAbsent::WriteInitial) {}

void SerialNumberService::onReady() {
  _handleStorage();
}

void SerialNumberService::_handleStorage() {
  // Counters that are missing or unreadable while orders are stored would issue their numbers
  // again: they start above the highest bill and KOT numbers of the stored orders instead.
  if (!store_.contains("SERIAL_NO")) {
    serialNumber.set(std::make_shared<const SerialNumberModel>(countersAboveStoredOrders()));
  }
  if (!serialNumberStorage_.load()) updateSerialNumber(countersAboveStoredOrders());
}

SerialNumberModel SerialNumberService::countersAboveStoredOrders() const {
  // Read leniently from the stored texts: the order list itself may be the unreadable one.
  std::vector<json::value> orders;
  for (const char* key : {"ORDER_LIST", "DELIVERY_LIST"}) {
    if (store_.holdsList(key)) {
      if (auto elements = store_.elements(key)) {
        for (const auto& text : *elements) {
          if (auto v = parseJson(text)) orders.push_back(std::move(*v));
        }
      }
    } else if (auto text = store_.read(key)) {
      if (auto v = parseJson(*text); v && v->is_array()) {
        for (auto& element : v->get_array()) orders.push_back(std::move(element));
      }
    }
  }
  return countersAboveOrders(orders);
}

void SerialNumberService::updateSerialNumber(const SerialNumberModel& model) {
  serialNumber.set(std::make_shared<const SerialNumberModel>(model));
}

std::string SerialNumberService::generateBillNo() {
  auto issued = kelvora::generateBillNo(*serialNumber.get());
  updateSerialNumber(issued.serialNumber);
  return std::move(issued.billNo);
}

}  // namespace kelvora
