#pragma once

#include <QWidget>

#include "ui/shell/page_context.h"

namespace kelvora {

class CustomButton;

// "Discover Printer": the ways to look for printers. The host and port scanners both open the subnet
// scan of "Discover IP" (receipt printers answer on port 9100); mDNS is not offered on this terminal.
class DiscoverPrinterScreen : public QWidget {
  Q_OBJECT
 public:
  explicit DiscoverPrinterScreen(PageContext& context, QWidget* parent = nullptr);
  CustomButton* hostScanner() const { return host_; }
  CustomButton* portScanner() const { return port_; }
  CustomButton* mdnsScanner() const { return mdns_; }

 private:
  CustomButton* host_ = nullptr;
  CustomButton* port_ = nullptr;
  CustomButton* mdns_ = nullptr;
};

}  // namespace kelvora
