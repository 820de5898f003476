#pragma once

#include <optional>
#include <string>

#include "core/models/pos_order_model.h"
#include "core/order/order_price_summary_model.h"
#include "core/print/kot_layout.h"
#include "core/print/print_document.h"

namespace kelvora {

// Deployment texts printed on every bill; settings with these defaults.
struct BillTexts {
  // The storefront address: "{subdomain}" is replaced by the client's sub-domain.
  std::string storefrontPattern = "https://{subdomain}.morvane.shop";
  std::string appStoreAddress = "apps.morvane.com/app";  // without a scheme
  std::string vendorAddress = "www.kelvora.com";
};

// The customer of an online app order, as the caller reads it from the app order.
struct AppOrderCustomer {
  std::string fullName;
  std::string phone;
  std::optional<std::string> address;  // the address's GPS text, when the app order has an address
};

// Everything the bill prints that is not in the order or its price summary, filled by the caller from
// the selected branch, the client settings and the signed-in staff member.
struct BillHeader {
  std::string branchName;
  std::string branchAddress;
  std::string branchContactNumber;
  std::string branchContactEmail;
  std::string taxIdentificationNo;
  std::string logoUrl;          // "iconLogoCaption" "logo"
  std::string caption;          // "iconLogoCaption" "caption"
  std::string clientSubdomain;  // "clientUser" "client_user_subdomain"
  std::string staffName;
  std::optional<TablePlace> table;
  std::optional<AppOrderCustomer> appOrderCustomer;
  BillTexts texts;
};

std::string storefrontAddress(const BillTexts& texts, const std::string& subdomain);
// "Dine In", "Take Out", ...
std::string orderTypeTitle(OrderType type);
// "( 1,  3)" for KOT 1 and KOT 3.
std::string kotListText(const PosOrderModel& order);

// The customer bill of an order.
PrintDocument generateBill(const PosOrderModel& order, const OrderPriceSummaryModel& summary, const BillHeader& header);

}  // namespace kelvora
