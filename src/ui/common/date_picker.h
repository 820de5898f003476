#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

class QCalendarWidget;

namespace kelvora {

class AppDialog;
class CustomButton;

// A month calendar limited to [first, last] with "CANCEL" and "OK"; "OK" closes with the chosen day.
class DatePicker : public QWidget {
  Q_OBJECT
 public:
  DatePicker(QDate initial, QDate first, QDate last, QWidget* parent = nullptr);
  QCalendarWidget* calendar() const { return calendar_; }
  CustomButton* okButton() const { return ok_; }
  CustomButton* cancelButton() const { return cancel_; }

 private:
  QCalendarWidget* calendar_ = nullptr;
  CustomButton* ok_ = nullptr;
  CustomButton* cancel_ = nullptr;
};

// Opens a DatePicker; `done` gets the day chosen with "OK" (nothing happens on cancel).
AppDialog* pickDate(QWidget* parent, QDate initial, QDate first, QDate last, std::function<void(QDate)> done);

}  // namespace kelvora
