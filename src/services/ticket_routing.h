#pragma once

#include <string>
#include <vector>

#include "core/models/product_model.h"
#include "core/models/ticket_group_model.h"

namespace kelvora {

class PrinterService;
class ProductService;
class TicketGroupService;
class TicketProductService;

// The group a product's lines print under: its assigned group when that still exists, else the default.
TicketGroupModel getTicketGroupByProduct(const std::string& productId, const TicketProductService& map,
                                         const TicketGroupService& groups);

// The products shown as members of a group: for the default group every catalogue product without an
// entry; otherwise the products of the entries naming the group, in entry order (unknown ones skipped).
std::vector<ProductModel> getProductsByTicket(const std::string& groupId, const TicketProductService& map,
                                              const TicketGroupService& groups, const ProductService& products);

// True when there is a billing printer and every ticket group has a printer.
bool isAllPrinterSetup(const PrinterService& printers, const TicketGroupService& groups);

}  // namespace kelvora
