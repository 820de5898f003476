#include "services/serial_number_service.h"

#include "core/order/bill_number.h"

namespace kelvora {

SerialNumberService::SerialNumberService(ServiceEnv env)
    : serialNumber(std::make_shared<const SerialNumberModel>()),
      serialNumberStorage_(env.store, "SERIAL_NO", serialNumber, WhenAbsent::WriteInitial) {}

void SerialNumberService::onReady() {
  _handleStorage();
}

void SerialNumberService::_handleStorage() {
  serialNumberStorage_.load();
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
