/*
 * Fetches the service taxes, reads them with readResponseList and replaces serviceTaxList only on
 * a complete answer; a failure is logged under "kelvora.catalogue" and handed back unchanged.
 */
#include "services/tax_service.h"

#include <QLoggingCategory>

namespace kelvora {

namespace {
Q_LOGGING_CATEGORY(lcCatalogue, "kelvora.catalogue")
constexpr std::string_view kEndpoint = "get_all_service_tax";
}  // namespace

TaxService::TaxService(ServiceEnv env) : api_(env.api) {}

QFuture<FetchResult<std::vector<ServiceTaxModel>>> TaxService::getAllServiceTax() {
  return futures_.track(api_.request(kEndpoint, RequestType::get)).then(&context_, [this](const ApiResult& result) {
    auto taxes = readResponseList<ServiceTaxModel>(result, kEndpoint);
    if (!taxes) {
      // The list keeps its earlier values; the caller gets the same error.
      qCInfo(lcCatalogue) << "service tax fetch failed:" << taxes.error().message.c_str();
      return taxes;
    }
    serviceTaxList.assign(*taxes);
    return taxes;
  });
}

}  // namespace kelvora
