#include "services/online_order_service.h"

namespace kelvora {

OnlineOrderService::OnlineOrderService([[maybe_unused]] ServiceEnv env) {}

}  // namespace kelvora
