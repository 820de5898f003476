#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <vector>

#include "core/observable.h"
#include "ui/screens/billing/billing_state.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace kelvora {

class AppOrderPayButton;
class CustomButton;
class OrderLinesModel;
class OrderLinesView;

// The order panel: header (lock, add guest, place, age), the KOT strip, the guests with their unfired
// lines, and "Print Bill", "Fire All", "Pay".
class BillingSection : public QWidget {
  Q_OBJECT
 public:
  BillingSection(BillingState& state, QWidget* parent = nullptr);

  QAbstractButton* lockButton() const { return lock_; }
  QAbstractButton* addGuestButton() const { return addGuest_; }
  QAbstractButton* placeButton() const { return place_; }
  QLabel* ageLabel() const { return age_; }
  QWidget* kotStrip() const { return kotStrip_; }
  std::vector<QAbstractButton*> kotChips() const { return kotChips_; }
  OrderLinesModel* linesModel() const { return model_; }
  OrderLinesView* linesView() const { return view_; }
  CustomButton* printBillButton() const { return printBill_; }
  CustomButton* fireAllButton() const { return fireAll_; }
  // "FIRE" and one button per course when courses are fired one by one (see BillingState::courseFires).
  QWidget* courseStrip() const { return courseStrip_; }
  std::vector<CustomButton*> courseButtons() const { return courseButtons_; }
  CustomButton* payButton() const { return pay_; }
  // Shown instead of "Pay" for an order from the app.
  AppOrderPayButton* appPayButton() const { return appPay_; }
  // How many times the panel was brought up to date with the order (a benchmark figure).
  int refreshes() const { return refreshes_; }

  void refresh();
  void refreshAge();

 Q_SIGNALS:
  void kotChipTapped(int index);
  void guestMenuAsked(const QString& guestId, QPoint globalPos);

 private:
  void rowTapped(int row, QPoint pos);
  void rebuildKotStrip();
  void rebuildCourseStrip();

  BillingState& state_;
  QAbstractButton* lock_ = nullptr;
  QAbstractButton* addGuest_ = nullptr;
  QAbstractButton* place_ = nullptr;
  QLabel* age_ = nullptr;
  QWidget* kotStrip_ = nullptr;
  QHBoxLayout* kotRow_ = nullptr;
  std::vector<QAbstractButton*> kotChips_;
  std::vector<std::string> kotKeys_;
  OrderLinesModel* model_ = nullptr;
  OrderLinesView* view_ = nullptr;
  CustomButton* printBill_ = nullptr;
  CustomButton* fireAll_ = nullptr;
  QWidget* courseStrip_ = nullptr;
  QHBoxLayout* courseRow_ = nullptr;
  std::vector<CustomButton*> courseButtons_;
  std::vector<BillingState::CourseFire> courseFires_;
  CustomButton* pay_ = nullptr;
  AppOrderPayButton* appPay_ = nullptr;
  int refreshes_ = 0;
};

}  // namespace kelvora
