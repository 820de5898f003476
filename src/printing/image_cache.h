#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

#include "printing/document_renderer.h"

class QNetworkAccessManager;

namespace kelvora {

// Images of print documents (the bill's logo), fetched over http(s) and decoded off the UI thread, kept
// in memory up to a bound (least recently used go first). A document drawn before its image has arrived
// is drawn without it; a failed fetch is tried again the next time the image is asked for, except for an
// image larger than the whole bound, which is never kept and so not fetched again.
class ImageCache : public QObject {
  Q_OBJECT
 public:
  struct Limits {
    qint64 memoryBytes = 16 * 1024 * 1024;   // decoded images kept
    qint64 downloadBytes = 8 * 1024 * 1024;  // one image's encoded size
    int maxWidth = 1024;                     // wider images are scaled down when decoded (the logo prints 210 wide)
    qint64 maxPixels = 40'000'000;           // larger pictures are refused before decoding
    int idleTimeoutMs = 10'000;              // no byte for this long ends a fetch
  };

  explicit ImageCache(QObject* parent = nullptr);
  ImageCache(Limits limits, QObject* parent);

  // Addresses without a scheme ("/media/logo.png") are the back office's own, resolved against this.
  void setBaseUrl(QUrl base) { base_ = std::move(base); }

  // The image when loaded; otherwise starts fetching it (unless already under way) and returns none.
  std::optional<QImage> find(const std::string& url);
  // False when the image is larger than the whole memory bound (it is not kept).
  bool insert(const std::string& url, QImage image);
  // Calls `done(loaded)` once the image is in memory (true) or cannot be had (false): at once when it
  // is already known, else when the fetch under way (started if needed) ends. `context` ends the wait.
  void whenSettled(const std::string& url, QObject* context, std::function<void(bool loaded)> done);
  bool isFetching(const std::string& url) const { return pending_.contains(QString::fromStdString(url)); }
  // For the renderer.
  ImageLookup lookup();

 Q_SIGNALS:
  void loaded(const QString& url);
  void failed(const QString& url, const QString& reason);

 private:
  bool fetch(const QString& url);
  void settle(const QString& url);
  QUrl resolved(const QString& url) const;
  Limits limits_;
  QUrl base_;
  QNetworkAccessManager* network_;
  QCache<QString, QImage> images_;
  QHash<QString, bool> pending_;
  QSet<QString> tooLargeToKeep_;
};

}  // namespace kelvora
