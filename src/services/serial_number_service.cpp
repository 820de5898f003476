#include "services/serial_number_service.h"

namespace kelvora {

SerialNumberService::SerialNumberService(ServiceEnv env)
    : serialNumber(std::make_shared<const SerialNumberModel>()),
      serialNumberStorage_(env.store, "SERIAL_NO", serialNumber, WhenAbsent::WriteInitial) {}

void SerialNumberService::onReady() { _handleStorage(); }

void SerialNumberService::_handleStorage() { serialNumberStorage_.load(); }

}  // namespace kelvora
