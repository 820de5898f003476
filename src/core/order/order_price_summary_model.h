#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/models/pos_order_model.h"
#include "core/models/service_tax_model.h"

namespace kelvora {

// Every amount shown or printed for an order; recomputed from the order whenever needed, never stored.
struct OrderPriceSummaryModel {
  double subTotal = 0;
  double discountAmount = 0;
  bool isFlatDiscount = true;
  double discountPercent = 0;
  double discountedTotal = 0;
  double otherChargeTotal = 0;
  double serviceTaxAmount = 0;
  bool isFlatServiceTax = true;
  double serviceTaxPercent = 0;
  double deliveryCharge = 0;  // carried for display; part of no total
  double totalAmount = 0;
  double roundAdjust = 0;
  double roundedTotal = 0;  // the payable total
  double cash = 0;
  double card = 0;
  double online = 0;
  double credit = 0;
  double loyalty = 0;
  double wallet = 0;
  double totalPaid = 0;
  double balance = 0;  // above 0 due, below 0 to return
  bool hasDue = false;
  int tenderCount = 0;
  int totalItems = 0;  // billed lines, not units
  // The part of the order's flat amounts (each other charge, a flat discount, a flat service tax) this bill
  // carries: 1 for a bill of every fired line, else its sub-total's part of the whole order's.
  double orderShare = 1;
  // The guests whose lines this bill does not count (the others of a guest paying apart; the guests who
  // paid apart, on the whole table's bill): its item table leaves their tickets' lines out.
  std::vector<std::string> unbilledGuestIds;
  std::vector<std::string> guestNames;

  // `serviceTaxList` is the service taxes the back office defined (TaxService.serviceTaxList).
  static OrderPriceSummaryModel fromOrder(const PosOrderModel& order, std::span<const ServiceTaxModel> serviceTaxList);
  // What the whole order sold and took: every guest's fired lines and every guest's tenders, whoever is
  // selected and whoever has paid (the shift totals, the order history).
  static OrderPriceSummaryModel ofEntireOrder(const PosOrderModel& order,
                                              std::span<const ServiceTaxModel> serviceTaxList);

  // The cash that stays in the drawer: the cash tendered less the change handed back.
  double cashKept() const;

  // Names of the tenders above zero: "Cash", "Card", "Online", "Credit", "loyalty", "Wallet".
  std::vector<std::string> paymentMethodNames() const;

  // "@10%" for a percentage discount, "" for a flat one (which shows no percentage).
  std::string discountPercentText() const;
  // "@5%" for a percentage service tax, "" for a flat one or none.
  std::string serviceTaxPercentText() const;
};

}  // namespace kelvora
