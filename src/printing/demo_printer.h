#pragma once

#include <string>

#include "core/date_time.h"

namespace kelvora {

class ServiceRegistry;

// Points a terminal without printers at a demo printer (the virtual printer of ./run): when no billing
// printer is set up one is added at `address` (80 mm, network), and the default ticket group gets its
// own copy when it has no printer. Printers already set up are left alone. Runs after the ready steps.
void applyDemoPrinter(ServiceRegistry& services, const std::string& address, TimePoint now);

}  // namespace kelvora
