#include "printing/image_cache.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace kelvora {

ImageCache::ImageCache(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

std::optional<QImage> ImageCache::find(const std::string& text) {
  const QString url = QString::fromStdString(text);
  if (auto it = images_.constFind(url); it != images_.constEnd()) return *it;
  const QUrl parsed(url);
  if (pending_.contains(url) || !parsed.isValid() || (parsed.scheme() != "https" && parsed.scheme() != "http")) {
    return std::nullopt;
  }
  pending_.insert(url);
  QNetworkRequest request(parsed);
  request.setTransferTimeout(15000);
  QNetworkReply* reply = network_->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
    reply->deleteLater();
    pending_.remove(url);
    QImage image;
    if (reply->error() == QNetworkReply::NoError && image.loadFromData(reply->readAll())) {
      images_.insert(url, image);
      Q_EMIT loaded(url);
    }
  });
  return std::nullopt;
}

void ImageCache::insert(const std::string& url, QImage image) {
  images_.insert(QString::fromStdString(url), std::move(image));
}

ImageLookup ImageCache::lookup() {
  return [this](const std::string& url) { return find(url); };
}

}  // namespace kelvora
