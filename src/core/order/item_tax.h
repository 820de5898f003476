#pragma once

#include "core/models/product_model.h"
#include "core/models/product_variant.h"

namespace kelvora {

// Item tax per unit of a product variant: divided tax is central + state percent, undivided the
// total percent, and a product without the divided flag carries no tax.
double taxByItem(const ProductModel& product, const ProductVariant& variant);

}  // namespace kelvora
