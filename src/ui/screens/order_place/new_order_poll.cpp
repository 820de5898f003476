#include "ui/screens/order_place/new_order_poll.h"

#include <QPointer>

#include "services/online_order_service.h"

namespace kelvora {

NewOrderPoll::NewOrderPoll(OnlineOrderService& online, std::chrono::milliseconds interval, std::function<void()> chime,
                           QObject* parent)
    : QObject(parent), online_(online), chime_(std::move(chime)) {
  timer_.setInterval(interval);
  connect(&timer_, &QTimer::timeout, this, &NewOrderPoll::tick);
  lastUnseen_ = unseen();
}

void NewOrderPoll::start() {
  if (timer_.isActive()) return;
  timer_.start();
  tick();
}

void NewOrderPoll::stop() {
  timer_.stop();
}

int NewOrderPoll::unseen() const {
  return static_cast<int>(online_.newOrderAnnouncer().unseen());
}

void NewOrderPoll::tick() {
  // A slow back office must not pile up requests: the next tick waits for this answer.
  if (polling_) return;
  polling_ = true;
  ++started_;
  QPointer<NewOrderPoll> self(this);
  futures_.track(online_.getAllOrder()).then(this, [self](const FetchResult<std::vector<AppOrderModel>>& result) {
    if (!self) return;
    self->polling_ = false;
    if (!result) {
      // The list stays as it was; the badge too. Said quietly: nobody asked for this fetch.
      self->setError(QStringLiteral("New app orders could not be checked: ") +
                     QString::fromStdString(result.error().message));
      self->listChanged();  // what is in view was looked at while this poll was out
      return;
    }
    self->setError({});
    const auto fresh = self->online_.newOrderAnnouncer().polled(*result, self->inView_);
    if (self->inView_) self->online_.newOrderAnnouncer().looked(self->online_.appOrders.view().items());
    if (!fresh.empty() && self->chime_) self->chime_();
    const int count = self->unseen();
    if (count != self->lastUnseen_) {
      self->lastUnseen_ = count;
      Q_EMIT self->unseenChanged(count);
    }
    if (!fresh.empty()) Q_EMIT self->announced(static_cast<int>(fresh.size()));
  });
}

void NewOrderPoll::setInView(bool inView) {
  if (inView == inView_) return;
  inView_ = inView;
  listChanged();
}

void NewOrderPoll::listChanged() {
  // The poll's own answer fills the list before the poll sees it: what it brings is announced (a chime)
  // first and looked at after, not the other way round.
  if (!inView_ || polling_) return;
  online_.newOrderAnnouncer().looked(online_.appOrders.view().items());
  if (lastUnseen_ != unseen()) {
    lastUnseen_ = unseen();
    Q_EMIT unseenChanged(lastUnseen_);
  }
}

void NewOrderPoll::setError(const QString& error) {
  if (error == error_) return;
  error_ = error;
  Q_EMIT errorChanged(error_);
}

}  // namespace kelvora
