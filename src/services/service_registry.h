#pragma once

#include <cassert>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "services/service.h"

namespace kelvora {

[[noreturn]] void missingService(const char* typeName);

// One instance per service type, kept in registration order and looked up by type.
class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;

  template <class T, class... Args>
  T& add(Args&&... args) {
    assert(!byType_.contains(typeid(T)) && "a service type is registered once");
    auto service = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *service;
    byType_.emplace(typeid(T), service.get());
    ordered_.push_back(std::move(service));
    return ref;
  }

  // Tests register a fake under the type that screens look up.
  template <class T>
  T& put(std::unique_ptr<T> service) {
    T& ref = *service;
    byType_[typeid(T)] = service.get();
    ordered_.push_back(std::move(service));
    return ref;
  }

  template <class T>
  T* find() const {
    auto it = byType_.find(typeid(T));
    return it == byType_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // A service looked up before it is registered is a fault of the program: it stops at once, naming
  // the type, rather than run on with a reference to nothing.
  template <class T>
  T& get() const {
    T* service = find<T>();
    if (service == nullptr) missingService(typeid(T).name());
    return *service;
  }

  // Runs every service's ready step once, in registration order.
  void runReadySteps() {
    if (ready_) return;
    ready_ = true;
    for (auto& s : ordered_) s->onReady();
  }
  bool readyStepsRan() const { return ready_; }

  std::size_t size() const { return ordered_.size(); }
  const std::vector<std::unique_ptr<Service>>& inOrder() const { return ordered_; }

 private:
  std::unordered_map<std::type_index, Service*> byType_;
  std::vector<std::unique_ptr<Service>> ordered_;
  bool ready_ = false;
};

}  // namespace kelvora
