/*
 * Keeps decoded images in a cost-bounded QCache keyed by URL and fetches missing ones on demand.
 * Both find and whenSettled go through fetch, which marks the URL in pending_ so only one download
 * runs per address and caps its size. The bytes are decoded on a worker thread through
 * QtConcurrent; the result is either inserted and announced with loaded, or announced with failed.
 * settle clears the pending mark on every outcome, so a later find fetches again, except for
 * addresses in tooLargeToKeep_.
 */
#include "printing/image_cache.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace kelvora {

namespace {

Q_LOGGING_CATEGORY(lcImages, "kelvora.print.images")

struct Decoded {
  QImage image;
  QString error;
};

// Runs on a worker thread and touches only its arguments and locals. It reads the size from the
// image header before decoding, so oversized pictures are refused without being allocated.
// Example: 8000x6000 is 48,000,000 pixels, which is over the default 40,000,000.
Decoded decode(const QByteArray& bytes, int maxWidth, qint64 maxPixels) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (!size.isValid()) return {{}, QStringLiteral("not an image")};
  if (static_cast<qint64>(size.width()) * size.height() > maxPixels) return {{}, QStringLiteral("image too large")};
  // A wider image is scaled down during decoding while keeping its aspect ratio. Example: 2048x512
  // with a maxWidth of 1024 decodes as 1024x256.
  if (size.width() > maxWidth) reader.setScaledSize(size.scaled(maxWidth, size.height(), Qt::KeepAspectRatio));
  QImage image = reader.read();
  if (image.isNull()) return {{}, reader.errorString()};
  return {std::move(image), {}};
}

}  // namespace

ImageCache::ImageCache(QObject* parent) : ImageCache(Limits{}, parent) {}

ImageCache::ImageCache(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), network_(new QNetworkAccessManager(this)) {
  // The bound is in bytes, matching the cost that insert gives each image.
  images_.setMaxCost(limits_.memoryBytes);
}

std::optional<QImage> ImageCache::find(const std::string& text) {
  const QString url = QString::fromStdString(text);
  // The lookup also makes this entry the most recently used, so it is the last to be evicted.
  if (const QImage* image = images_.object(url)) return *image;
  if (!tooLargeToKeep_.contains(url)) fetch(url);
  return std::nullopt;
}

bool ImageCache::insert(const std::string& url, QImage image) {
  // The cost is at least 1, so even an empty image counts against the bound. QCache refuses and
  // deletes an object whose cost is above maxCost, and that refusal is the false returned here.
  const auto cost = std::max<qint64>(1, image.sizeInBytes());
  return images_.insert(QString::fromStdString(url), new QImage(std::move(image)), cost);
}

void ImageCache::whenSettled(const std::string& text, QObject* context, std::function<void(bool)> done) {
  const QString url = QString::fromStdString(text);
  if (images_.contains(url)) {
    done(true);
    return;
  }
  // fetch returns false for an address it cannot fetch (empty, invalid, or neither http nor
  // https), so the answer is false at once.
  if (tooLargeToKeep_.contains(url) || !fetch(url)) {
    done(false);
    return;
  }
  // One answer per wait: whichever of the two signals comes first for this address.
  auto answered = std::make_shared<bool>(false);
  // The two connections are shared, so whichever signal fires first can disconnect both.
  auto connections = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
  auto finish = [answered, connections, done](bool ok) {
    if (*answered) return;
    *answered = true;
    QObject::disconnect(connections->first);
    QObject::disconnect(connections->second);
    done(ok);
  };
  // context is the receiver, so destroying it drops both connections and done is never called.
  // Signals for other URLs are ignored by the URL check.
  connections->first = connect(this, &ImageCache::loaded, context, [url, finish](const QString& u) {
    if (u == url) finish(true);
  });
  connections->second = connect(this, &ImageCache::failed, context, [url, finish](const QString& u, const QString&) {
    if (u == url) finish(false);
  });
}

bool ImageCache::fetch(const QString& url) {
  // A fetch already under way counts as started, so the caller waits on it instead of opening a
  // second download.
  if (pending_.contains(url)) return true;
  const QUrl parsed = resolved(url);
  if (url.isEmpty() || !parsed.isValid() || (parsed.scheme() != "https" && parsed.scheme() != "http")) return false;
  pending_.insert(url, true);
  QNetworkRequest request(parsed);
  request.setTransferTimeout(limits_.idleTimeoutMs);  // between bytes, not for the whole transfer
  QNetworkReply* reply = network_->get(request);
  const qint64 cap = limits_.downloadBytes;
  // The tooLarge property tells the finished handler why the reply was aborted. A total of -1,
  // meaning unknown, fails the total check, so only the received byte count can trip the cap then.
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 received, qint64 total) {
    if (received > cap || total > cap) {
      reply->setProperty("tooLarge", true);
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
      QString reason = reply->errorString();
      // An abort also ends with an error, so the size flag is checked before the generic cancel
      // case.
      if (reply->property("tooLarge").toBool()) {
        reason = QStringLiteral("image too large");
      } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        // The transfer timeout also ends as OperationCanceledError; with the default limits this
        // reports "no answer for 10 s".
        reason = QStringLiteral("no answer for %1 s").arg(limits_.idleTimeoutMs / 1000.0);
      }
      qCWarning(lcImages) << "image" << url << "could not be fetched:" << reason;
      settle(url);
      Q_EMIT failed(url, reason);
      return;
    }
    const QByteArray bytes = reply->readAll();
    if (bytes.size() > limits_.downloadBytes) {  // arrived at once, before the progress check could stop it
      qCWarning(lcImages) << "image" << url << "not used: image too large";
      settle(url);
      Q_EMIT failed(url, QStringLiteral("image too large"));
      return;
    }
    // The watcher is parented to the cache and deletes itself once its result is read.
    auto* watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher, url] {
      watcher->deleteLater();
      Decoded d = watcher->result();
      if (d.image.isNull()) {
        qCWarning(lcImages) << "image" << url << "not used:" << d.error;
        settle(url);
        Q_EMIT failed(url, d.error);
        return;
      }
      if (!insert(url.toStdString(), std::move(d.image))) {
        // Dropped at once, it would be fetched and decoded again at every redraw that asks for it.
        tooLargeToKeep_.insert(url);
        qCWarning(lcImages) << "image" << url << "not used: too large to keep in memory";
        settle(url);
        Q_EMIT failed(url, QStringLiteral("image too large to keep in memory"));
        return;
      }
      // The pending mark is cleared before emitting, so a slot reacting to loaded already sees
      // isFetching as false.
      settle(url);
      Q_EMIT loaded(url);
    });
    // QtConcurrent::run copies the bytes and limits into the task, so the worker does not share
    // them with this object.
    watcher->setFuture(QtConcurrent::run(decode, bytes, limits_.maxWidth, limits_.maxPixels));
  });
  return true;
}

void ImageCache::settle(const QString& url) {
  pending_.remove(url);
}

QUrl ImageCache::resolved(const QString& url) const {
  const QUrl parsed(url);
  // A relative URL is resolved only when a valid base is set. Otherwise it stays relative, has no
  // scheme, and fetch refuses it.
  if (parsed.isRelative() && base_.isValid()) return base_.resolved(parsed);
  return parsed;
}

ImageLookup ImageCache::lookup() {
  QPointer<ImageCache> self(this);
  // The QPointer makes the lookup return none once the cache is destroyed, instead of calling into
  // it.
  return [self](const std::string& url) -> std::optional<QImage> {
    if (!self) return std::nullopt;
    return self->find(url);
  };
}

}  // namespace kelvora
