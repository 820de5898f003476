#pragma once

namespace kelvora {

class Navigator;
class ServiceRegistry;

// What every routed page is built with. Pages reach the record store only through services.
struct PageContext {
  ServiceRegistry& services;
  Navigator& navigator;
};

}  // namespace kelvora
