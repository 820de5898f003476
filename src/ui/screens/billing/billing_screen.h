#pragma once

#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "core/observable.h"
#include "ui/shell/page_context.h"
#include "ui/shell/route_argument.h"

class QHBoxLayout;
class QLabel;

namespace kelvora {

class AppDialog;
class BillingCategorySection;
class BillingProductSection;
class BillingSection;
class BillingState;
class ImageCache;

// "/billing": the order panel (two fifths of the width, on the right or the left), the product section,
// the category overlay opened by a swipe to the right, and the sheets and dialogs of the screen.
class BillingScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCustomerDelayMs = 1000;
  static constexpr int kSwipeDistance = 80;

  BillingScreen(PageContext& context, const RouteArgument& argument, QWidget* parent = nullptr);
  ~BillingScreen() override;

  BillingState& state() const { return *state_; }
  BillingSection* orderPanel() const { return orderPanel_; }
  BillingProductSection* productSection() const { return products_; }
  BillingCategorySection* categoryPanel() const { return categories_; }
  QWidget* categoryBarrier() const { return barrier_; }
  // The timer that asks for the customer one second after opening.
  QTimer& customerTimer() { return customerTimer_; }

  AppDialog* openFilterSheet();
  AppDialog* openSettings();
  AppDialog* openMenuTypeDialog();
  AppDialog* openKot(int index);
  void openGuestMenu(const QString& guestId, QPoint globalPos);
  AppDialog* openOrderNotes();
  AppDialog* openCustomerDialog();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placePanels();
  void placeOverlay();

  PageContext& context_;
  BillingState* state_ = nullptr;
  ImageCache* images_ = nullptr;
  QHBoxLayout* row_ = nullptr;
  BillingSection* orderPanel_ = nullptr;
  BillingProductSection* products_ = nullptr;
  QWidget* dividerA_ = nullptr;
  QWidget* dividerB_ = nullptr;
  BillingCategorySection* categories_ = nullptr;
  QWidget* barrier_ = nullptr;
  QTimer customerTimer_;
  QPoint swipeStart_;
  bool swiping_ = false;
  QPointer<AppDialog> settingsSheet_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace kelvora
