#pragma once

#include <QWidget>

#include <functional>

#include "core/models/app_order_model.h"
#include "services/action_result.h"
#include "services/future_guard.h"

class QProgressBar;

namespace kelvora {

class CustomButton;
class CustomTextFormField;
class OnlineOrderService;

// The dialog that cancels an app order with a note. "YES" turns into a progress bar while the back office
// is asked, then the dialog closes with whether it agreed; `ended` hears the whole outcome first, so
// that a refusal can be told in words. "No" closes it with no call made.
class AppOrderCancelForm : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 380;

  AppOrderCancelForm(OnlineOrderService& online, const AppOrderModel& order,
                     std::function<void(const ActionResult&)> ended = {}, QWidget* parent = nullptr);

  CustomTextFormField* noteField() const { return note_; }
  CustomButton* yesButton() const { return yes_; }
  CustomButton* noButton() const { return no_; }
  QProgressBar* progress() const { return progress_; }
  bool busy() const { return busy_; }
  void confirm();

 private:
  OnlineOrderService& online_;
  AppOrderModel order_;
  std::function<void(const ActionResult&)> ended_;
  CustomTextFormField* note_ = nullptr;
  QWidget* buttons_ = nullptr;
  CustomButton* yes_ = nullptr;
  CustomButton* no_ = nullptr;
  QProgressBar* progress_ = nullptr;
  bool busy_ = false;
  FutureGuard futures_;
};

}  // namespace kelvora
