#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

#include "services/future_guard.h"

namespace kelvora {

class OnlineOrderService;

// The home page's look for new web-app orders, without a widget: while it runs it fetches the app
// order list every interval (one fetch at a time; a tick while one is out is skipped), announces an
// order not seen before with the chime, once, and counts the announced ones nobody has looked at for
// the App Order badge. A failed fetch keeps the list and the badge and leaves a quiet error line until
// the next poll works. The timer lives with the page: stopped when it is hidden, gone with it.
class NewOrderPoll : public QObject {
  Q_OBJECT
 public:
  NewOrderPoll(OnlineOrderService& online, std::chrono::milliseconds interval, std::function<void()> chime,
               QObject* parent = nullptr);

  // Polls at once, then every interval.
  void start();
  void stop();
  bool running() const { return timer_.isActive(); }
  // One poll, unless one is still out. The timer's tick; tests call it directly.
  void tick();
  bool polling() const { return polling_; }
  int pollsStarted() const { return started_; }

  // Whether the New Order list is in view: what it shows is seen and leaves the badge.
  void setInView(bool inView);
  bool inView() const { return inView_; }
  // The app order list changed (any fetch): seen at once while the New Order list is in view.
  void listChanged();

  int unseen() const;
  // Empty while the polls work; why the last one failed otherwise.
  const QString& error() const { return error_; }

 Q_SIGNALS:
  void unseenChanged(int count);
  void errorChanged(const QString& error);
  // How many orders the poll that just ended announced (the chime sounded once for them).
  void announced(int count);

 private:
  void setError(const QString& error);

  OnlineOrderService& online_;
  std::function<void()> chime_;
  QTimer timer_;
  bool polling_ = false;
  bool inView_ = false;
  int started_ = 0;
  int lastUnseen_ = 0;
  QString error_;
  FutureGuard futures_;  // last: the poll still out ends before the rest of this object
};

}  // namespace kelvora
