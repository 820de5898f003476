/*
 * Builds the customer bill as a PrintDocument: a centred header from the BillHeader, a key-value
 * block about the order and the customer, the item tables, price lines read from the
 * OrderPriceSummaryModel, and a fixed footer with feedback and app QR codes. The small helpers
 * here fix the shape of each element (centred text, plain rows, amount rows) and turn type names
 * and KOT lists into printed text. The summary supplies every amount on the bill, and the order
 * supplies the bill number, KOTs, guests and other charges.
 */
#include "core/print/bill_layout.h"

#include <algorithm>
#include <cctype>

#include "core/models/order_type.h"
#include "core/order/money.h"
#include "core/order/product_qty_merge.h"

namespace kelvora {

namespace {

// Every free text line on the bill is centred; only its size and boldness vary.
PrintText line(std::string text, double size = PrintFontSize::medium, bool bold = false) {
  return PrintText{std::move(text), PrintAlign::center, size, bold, false, false};
}

PrintKeyValue row(std::string key, std::string value) {
  return PrintKeyValue{std::move(key), std::move(value), false};
}

// Amount rows carry the value already formatted by numToAmount and are flagged true, unlike plain
// rows.
PrintKeyValue amount(std::string key, double value) {
  return PrintKeyValue{std::move(key), numToAmount(value), true};
}

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// replaced again.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

}  // namespace

std::string storefrontAddress(const BillTexts& texts, const std::string& subdomain) {
  return replaceAll(texts.storefrontPattern, "{subdomain}", subdomain);
}

// Each underscore becomes a space and starts a new word; the first letter of each word is
// upper-cased and the rest lower-cased, so "TAKE_OUT" gives "Take Out".
std::string orderTypeTitle(OrderType type) {
  std::string name(orderTypeName(type));
  bool start = true;
  for (char& c : name) {
    if (c == '_') {
      c = ' ';
      start = true;
    } else {
      c = static_cast<char>(start ? std::toupper(static_cast<unsigned char>(c))
                                  : std::tolower(static_cast<unsigned char>(c)));
      start = false;
    }
  }
  return name;
}

// Strips "KOT" from each name but keeps the space after it: "KOT 1" and "KOT 3" give " 1" and "
// 3", joined as "( 1,  3)". An order without KOTs prints "()".
std::string kotListText(const PosOrderModel& order) {
  std::vector<std::string> names;
  for (const auto& kot : order.kotList) names.push_back(replaceAll(kot.name, "KOT", ""));
  return "(" + join(names, ", ") + ")";
}

PrintDocument generateBill(const PosOrderModel& order, const OrderPriceSummaryModel& summary,
                           const BillHeader& header) {
  PrintDocument doc;
  const std::string storefront = storefrontAddress(header.texts, header.clientSubdomain);
  const std::string feedback = storefront + "/feedback";

  doc.add(PrintText{});
  doc.add(PrintImage{header.logoUrl, 210});
  doc.add(PrintSpace{10});
  doc.add(line(header.branchName, 25, true));
  doc.add(PrintSpace{5});
  doc.add(line(header.caption, PrintFontSize::large));
  doc.add(line(header.branchAddress));
  doc.add(line(header.branchContactNumber));
  doc.add(line(header.branchContactEmail));
  doc.add(line(storefront));
  doc.add(line("GST / VAT / TAX No. " + header.taxIdentificationNo));
  doc.add(PrintSeparator{});

  doc.add(row("Biller", header.staffName));
  doc.add(row("Bill No", order.countId));
  doc.add(row("Table No", placeText(order, header.table)));
  doc.add(row("Date Time", printedDateTime(toLongDateTime(order.createdAt))));
  doc.add(row("Order Type", orderTypeTitle(order.orderType)));
  doc.add(row("Total item sold", std::to_string(summary.totalItems)));
  doc.add(row("KOT", kotListText(order)));
  doc.add(row("Payment Type", join(summary.paymentMethodNames(), ", ")));
  doc.add(row("Status", order.isPaid ? "Paid" : "Pending"));
  doc.add(PrintSeparator{});

  if (header.appOrderCustomer) {
    doc.add(row("Customer Name", header.appOrderCustomer->fullName));
    doc.add(row("Contact No", header.appOrderCustomer->phone));
    if (header.appOrderCustomer->address) doc.add(row("Address", *header.appOrderCustomer->address));
  } else {
    // Without an app order customer, the first guest stands for the customer; an order with no
    // guests prints empty fields.
    const GuestModel* first = order.guestList.empty() ? nullptr : &order.guestList.front();
    doc.add(row("Customer Name", first ? first->name : ""));
    doc.add(row("Contact No", first ? first->contactNo : ""));
  }
  doc.add(row("VAT / TIN / GST", ""));
  doc.add(PrintSeparator{});

  bool firstBlock = true;
  // Only the first item table shows the column heading. A row's unit price is price plus tax, so
  // price 100, tax 5 and quantity 2 print 105 and 210. Each add-on row repeats its item's
  // quantity.
  auto addBlock = [&](const std::vector<ProductQty>& lines) {
    PrintItemTable table{firstBlock, {}};
    firstBlock = false;
    for (const auto& pd : lines) {
      const double unit = pd.price + pd.tax;
      table.rows.push_back({pd.productName, std::to_string(pd.quantity), numToAmount(unit),
                            numToAmount(unit * static_cast<double>(pd.quantity))});
      for (const auto& addon : pd.addons) {
        table.rows.push_back({" @ " + addon.name(), std::to_string(pd.quantity), numToAmount(addon.itemAddonPrice()),
                              numToAmount(addon.itemAddonPrice() * static_cast<double>(pd.quantity))});
      }
    }
    doc.add(std::move(table));
  };
  // A bill for part of the order lists the lines its sub-total counts, not those of guests paying apart: by
  // ticket while the tickets carry them, else (lines sent to the whole table since) the billed lines themselves.
  const auto& unbilled = summary.unbilledGuestIds;
  const auto billed = [&](const std::string& guestId) {
    return std::ranges::find(unbilled, guestId) == unbilled.end();
  };
  // With no guests billed apart, `billed` is true for every guest and the items are listed ticket
  // by ticket.
  bool byTicket = true;
  if (!unbilled.empty()) {
    LineUnits listed, owed;
    for (const auto& kot : order.kotList) {
      for (const auto& guest : kot.guestList) {
        if (billed(guest.localId)) addLineUnits(listed, guest.pds);
      }
    }
    for (const auto& guest : order.guestList) {
      if (billed(guest.localId)) addLineUnits(owed, guest.firedPds);
    }
    // Ticket listing is kept only when the billed guests' KOT lines add up to the same units as
    // their fired lines; any difference switches to listing each billed guest's fired lines.
    byTicket = listed == owed;
  }
  if (byTicket) {
    for (const auto& kot : order.kotList) {
      for (const auto& guest : kot.guestList) {
        if (billed(guest.localId)) addBlock(guest.pds);
      }
    }
  } else {
    for (const auto& guest : order.guestList) {
      if (billed(guest.localId) && !guest.firedPds.empty()) addBlock(guest.firedPds);
    }
  }
  doc.add(PrintSeparator{});

  doc.add(amount("Sub Total", summary.subTotal));
  doc.add(amount("Discount / Gift Voucher " + summary.discountPercentText(), summary.discountAmount));
  doc.add(amount("Discounted Total", summary.discountedTotal));
  doc.add(amount("Service Tax " + summary.serviceTaxPercentText(), summary.serviceTaxAmount));
  if (summary.deliveryCharge > 0) doc.add(amount("Delivery Charge", summary.deliveryCharge));
  // Each other charge is scaled by the summary's order share, so a part bill shows only its part
  // of the charge.
  for (const auto& charge : order.otherCharges) doc.add(amount(charge.name, charge.value * summary.orderShare));
  doc.add(amount("Total (Including GST TAX VAT)", summary.totalAmount));
  // Round Adjust and Rounded Total print only for orders with rounding switched on.
  if (order.roundedBill) {
    doc.add(amount("Round Adjust", summary.roundAdjust));
    doc.add(amount("Rounded Total", summary.roundedTotal));
  }
  const std::pair<const char*, double> received[] = {{"Cash Payment Received", summary.cash},
                                                     {"Card Payment Received", summary.card},
                                                     {"Online Payment Received", summary.online},
                                                     {"Credit Payment Received", summary.credit},
                                                     {"Loyalty Payment Received", summary.loyalty}};
  // Tender lines that come to zero cents are left out. A combined received line is added only when
  // more than one tender was used.
  for (const auto& [key, value] : received) {
    if (toCents(value) != 0) doc.add(amount(key, value));
  }
  if (summary.tenderCount > 1) doc.add(amount("Payment Received", summary.totalPaid));
  doc.add(amount("Payment Due", summary.balance));
  doc.add(PrintSeparator{});

  doc.add(PrintBox{"Get 10% discount", false});
  doc.add(line("On next visit any Morvane restaurant. Complete a brief survey at"));
  doc.add(PrintBox{feedback, false});
  doc.add(line("Scan the QR code"));
  doc.add(PrintQrCode{feedback});
  doc.add(line("Terms and condition apply,\nValid for Dine In, take out &\nhome Delivery"));
  doc.add(PrintSeparator{});
  doc.add(PrintBox{"For online order and home delivery", true});
  doc.add(line("Download our app from app store"));
  doc.add(line(header.texts.appStoreAddress));
  doc.add(line("Scan the QR code"));
  doc.add(PrintQrCode{"https://" + header.texts.appStoreAddress});
  doc.add(line("Powered by " + header.texts.vendorAddress));
  return doc;
}

}  // namespace kelvora
