/*
 * Builds a signed-out test terminal with a scripted API and a fixed clock. It runs the registry's
 * ready steps, then adds a print queue and a navigator over the same registry, so back-office
 * pages can be built from the navigator's page context. Helpers seed the product service's list
 * with copies of the pizza fixture.
 */
#pragma once

// A signed-out terminal's services with the print queue and a navigator, for the back-office pages.

#include <QApplication>

#include <memory>

#include "common/harness.h"
#include "common/seed_for_test.h"
#include "core/order_fixtures.h"
#include "printing/print_queue.h"
#include "services/product_service.h"
#include "ui/common/app_dialog.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace kelvora::test {

inline const TimePoint kOfficeNow = fromLocal({2026, 12, 14, 19, 5, 9});

struct Office {
  TestTerminal t{TerminalOptions{.scriptedApi = true, .now = kOfficeNow}};
  PrintQueue* queue = nullptr;
  std::unique_ptr<Navigator> navigator;

  Office() {
    // Dialog transitions are set to zero length so the tests need not wait for them.
    AppDialog::setTransitionDuration(0);
    t.registry.runReadySteps();
    queue = &t.registry.add<PrintQueue>(t.registry);
    navigator = std::make_unique<Navigator>(t.registry, getPages());
  }
  PageContext& context() { return navigator->context(); }

  // Only the id and name are replaced, so every other field keeps the pizza fixture's values.
  static ProductModel product(std::string id, std::string name) {
    auto p = fixtures::readProduct(fixtures::kPizzaProduct);
    p.id = std::move(id);
    p.itemName = std::move(name);
    return p;
  }
  void seedProducts(std::vector<ProductModel> products) {
    test::seed(t.get<ProductService>().productList).assign(std::move(products));
  }
};

}  // namespace kelvora::test
