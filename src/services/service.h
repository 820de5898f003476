#pragma once

namespace kelvora {

class ApiManager;
class Clock;
class RecordStore;

// What every service is built with: the shared record store handle, the clock and the one road to
// the back office.
struct ServiceEnv {
  RecordStore& store;
  const Clock& clock;
  ApiManager& api;
};

// A long-lived service. The constructor only sets its observable values to their initial values;
// onReady() runs once after the first frame, in registration order, and starts the loading.
class Service {
 public:
  virtual ~Service() = default;
  virtual void onReady() {}
};

}  // namespace kelvora
