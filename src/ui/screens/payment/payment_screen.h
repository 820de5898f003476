#pragma once

#include <QWidget>

#include "ui/shell/page_context.h"
#include "ui/shell/route_argument.h"

namespace kelvora {

class PaymentProductSection;
class PaymentSection;
class PaymentState;
class PaymentSummarySection;

// "/payment": settles the order named by the route argument guest by guest. Left to right: the guest
// and item pane, the summary pane and the tender pane. Opening selects the whole table.
class PaymentScreen : public QWidget {
  Q_OBJECT
 public:
  PaymentScreen(PageContext& context, const RouteArgument& argument, QWidget* parent = nullptr);
  ~PaymentScreen() override;

  PaymentState& state() const { return *state_; }
  PaymentProductSection* productSection() const { return products_; }
  PaymentSummarySection* summarySection() const { return summary_; }
  PaymentSection* paymentSection() const { return tenders_; }

 private:
  PageContext& context_;
  PaymentState* state_ = nullptr;
  PaymentProductSection* products_ = nullptr;
  PaymentSummarySection* summary_ = nullptr;
  PaymentSection* tenders_ = nullptr;
};

}  // namespace kelvora
