/*
 * Starts every download step at once and joins their futures, so the requests overlap and the
 * caller waits only for the slowest one.
 */
#include "services/sync_handler.h"

#include <QList>

#include "services/category_service.h"
#include "services/product_service.h"
#include "services/service_registry.h"
#include "services/tax_service.h"

namespace kelvora {

QFuture<void> syncHandler(ServiceRegistry& services) {
  return syncHandler(services, signInSyncSteps());
}

QFuture<void> syncHandler(ServiceRegistry& services, const SignInSyncSteps& signIn) {
  QList<QFuture<void>> started;
  // An empty step adds no future, so it is not waited for.
  auto run = [&](const SyncStep& step) {
    if (step) started.push_back(step(services));
  };
  // Each typed future is turned into QFuture<void> so all fit one list; only their ending matters
  // here.
  started.push_back(QFuture<void>(services.get<ProductService>().getAndSetAllProduct()));
  started.push_back(QFuture<void>(services.get<CategoryService>().getAndSetAllMainCategory()));
  run(signIn.branches);
  run(signIn.settings);
  started.push_back(QFuture<void>(services.get<TaxService>().getAllServiceTax()));
  run(signIn.currentRegister);
  // The continuation drops the list of finished futures, leaving a plain QFuture<void>.
  return QtFuture::whenAll(started.begin(), started.end()).then([](const QList<QFuture<void>>&) {});
}

}  // namespace kelvora
