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
  // Read leniently from the stored texts (the order list itself may be the unreadable one), a batch at a
  // time: a year of orders is gigabytes of text, and only two numbers of each are wanted.
  constexpr std::size_t kBatch = 256;
  SerialNumberModel counters;
  for (const char* key : {"ORDER_LIST", "DELIVERY_LIST"}) {
    if (store_.holdsList(key)) {
      const std::size_t count = store_.elementCount(key);
      for (std::size_t first = 0; first < count; first += kBatch) {
        auto texts = store_.elements(key, first, std::min(count, first + kBatch));
        if (!texts) break;
        for (const auto& text : *texts) raiseCountersAboveOrderText(counters, text);
      }
    } else if (auto text = store_.read(key)) {
      if (auto v = parseJson(*text); v && v->is_array()) {
        const auto& list = v->get_array();
        counters = countersAboveOrders({list.begin(), list.end()}, counters);
      }
    }
  }
  return counters;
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
