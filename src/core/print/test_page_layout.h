#pragma once

#include <string>

#include "core/models/printer_model.h"
#include "core/print/print_document.h"

namespace kelvora {

// The page printed to check a printer: what the terminal knows of it (address, transport, roll) and
// when it was printed, with a ruler of the roll's width so a cut-off edge shows at once.
PrintDocument testPageDocument(const PrinterModel& printer, const std::string& heading, const std::string& printedAt);

}  // namespace kelvora
