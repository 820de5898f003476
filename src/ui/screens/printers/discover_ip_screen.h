#pragma once

#include <QWidget>

#include "ui/screens/printers/discover_ip_state.h"
#include "ui/shell/page_context.h"

class QLabel;
class QListView;

namespace kelvora {

class CustomButton;
class CustomTextFormField;
template <class T>
class ObservableListModel;

// "Discover IP": scans a subnet for printers on a port (9100 by default) and lists those that answer;
// tapping one opens "Add Printer" with its address. Leaving the page stops the scan.
class DiscoverIpScreen : public QWidget {
  Q_OBJECT
 public:
  explicit DiscoverIpScreen(PageContext& context, QWidget* parent = nullptr);

  DiscoverIpState& state() { return *state_; }
  CustomTextFormField* subnetField() const { return subnet_; }
  CustomTextFormField* portField() const { return port_; }
  CustomButton* scanButton() const { return scan_; }
  QLabel* statusLabel() const { return status_; }
  QListView* view() const { return view_; }
  void tapFound(int row);

 private:
  PageContext& context_;
  DiscoverIpState* state_ = nullptr;
  CustomTextFormField* subnet_ = nullptr;
  CustomTextFormField* port_ = nullptr;
  CustomButton* scan_ = nullptr;
  QLabel* status_ = nullptr;
  ObservableListModel<QString>* model_ = nullptr;
  QListView* view_ = nullptr;
};

}  // namespace kelvora
