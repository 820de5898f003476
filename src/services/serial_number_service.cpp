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
      std::size_t unread = 0;
      std::string why;
      for (std::size_t first = 0; first < count; first += kBatch) {
        const std::size_t last = std::min(count, first + kBatch);
        // The store already waits out a busy file: a batch it cannot give is skipped, not asked again.
        auto texts = store_.elements(key, first, last);
        if (!texts) {
          // The batches after it still count; what could not be read is told, as a number on it may come again.
          unread += last - first;
          why = texts.error();
          continue;
        }
        for (const auto& text : *texts) raiseCountersAboveOrderText(counters, text);
      }
      if (unread > 0) {
        store_.reportProblem("SERIAL_NO",
                             "the bill and KOT counters were lost and found again above the stored orders, but " +
                                 std::to_string(unread) + " of them could not be read (" + why +
                                 "), so a bill or KOT number on one of those may be given again");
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
