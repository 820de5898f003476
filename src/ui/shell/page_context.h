#pragma once

namespace kelvora {

class Navigator;
class RecordStore;
class ServiceRegistry;

// What every routed page is built with.
struct PageContext {
  ServiceRegistry& services;
  Navigator& navigator;
  RecordStore& store;
};

}  // namespace kelvora
