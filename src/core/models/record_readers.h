#pragma once

// The one reader of each record, written over JsonMap (core/json_map.h): `T::fromMap(const
// json::object&)` reads a Boost.JSON tree through it, and stored texts are read through it straight
// from the fast parser's document (readRecordText). Found by argument-dependent lookup on the tag.

#include <string_view>
#include <type_traits>

#include "core/json_map.h"
#include "core/models/addons_model.h"
#include "core/models/card_payment_model.h"
#include "core/models/category_model.h"
#include "core/models/credit_payment_model.h"
#include "core/models/custom_product_qty.h"
#include "core/models/discount_model.h"
#include "core/models/guest_model.h"
#include "core/models/kot_model.h"
#include "core/models/kot_notes_model.h"
#include "core/models/other_charge_model.h"
#include "core/models/payment_online_model.h"
#include "core/models/pos_order_model.h"
#include "core/models/product_addons1.h"
#include "core/models/product_addons2.h"
#include "core/models/product_model.h"
#include "core/models/product_qty.h"
#include "core/models/product_variant.h"
#include "core/models/service_tax_model.h"
#include "core/models/source_map.h"
#include "core/models/split_guest_model.h"

namespace kelvora {

template <class T>
using RecordTag = std::type_identity<T>;

ReadResult<AddonsModel> readMapOf(const JsonMap& map, RecordTag<AddonsModel>);
ReadResult<CardPaymentModel> readMapOf(const JsonMap& map, RecordTag<CardPaymentModel>);
ReadResult<CategoryModel> readMapOf(const JsonMap& map, RecordTag<CategoryModel>);
ReadResult<CreditPaymentModel> readMapOf(const JsonMap& map, RecordTag<CreditPaymentModel>);
ReadResult<CustomProductQty> readMapOf(const JsonMap& map, RecordTag<CustomProductQty>);
ReadResult<DiscountModel> readMapOf(const JsonMap& map, RecordTag<DiscountModel>);
ReadResult<GuestModel> readMapOf(const JsonMap& map, RecordTag<GuestModel>);
ReadResult<KotModel> readMapOf(const JsonMap& map, RecordTag<KotModel>);
ReadResult<KotNotesModel> readMapOf(const JsonMap& map, RecordTag<KotNotesModel>);
ReadResult<OtherChargeModel> readMapOf(const JsonMap& map, RecordTag<OtherChargeModel>);
ReadResult<PaymentOnlineModel> readMapOf(const JsonMap& map, RecordTag<PaymentOnlineModel>);
ReadResult<PosOrderModel> readMapOf(const JsonMap& map, RecordTag<PosOrderModel>);
ReadResult<ProductAddons1> readMapOf(const JsonMap& map, RecordTag<ProductAddons1>);
ReadResult<ProductAddons2> readMapOf(const JsonMap& map, RecordTag<ProductAddons2>);
ReadResult<ProductModel> readMapOf(const JsonMap& map, RecordTag<ProductModel>);
ReadResult<ProductQty> readMapOf(const JsonMap& map, RecordTag<ProductQty>);
ReadResult<ProductVariant> readMapOf(const JsonMap& map, RecordTag<ProductVariant>);
ReadResult<ServiceTaxModel> readMapOf(const JsonMap& map, RecordTag<ServiceTaxModel>);
ReadResult<SplitGuestModel> readMapOf(const JsonMap& map, RecordTag<SplitGuestModel>);

// Records that keep their source map, with the text they were read from at hand.
ReadResult<CategoryModel> readMapTextOf(const JsonMap& map, std::string_view text, RecordTag<CategoryModel>);
ReadResult<ProductModel> readMapTextOf(const JsonMap& map, std::string_view text, RecordTag<ProductModel>);
// Every rule of a product checked, no source kept (nested products).
ReadResult<ProductModel> readProductWithoutSource(const JsonMap& map);

// The source of a record that keeps its map: the text the map writes.
SourceMap sourceMapOf(const JsonMap& map);

}  // namespace kelvora
