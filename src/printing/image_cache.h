#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

#include <optional>
#include <string>

#include "printing/document_renderer.h"

class QNetworkAccessManager;

namespace kelvora {

// Images of print documents (the bill's logo) fetched once over http(s) and kept for the run; a
// document drawn before its image has arrived is drawn without it.
class ImageCache : public QObject {
  Q_OBJECT
 public:
  explicit ImageCache(QObject* parent = nullptr);

  // The image when loaded; otherwise starts fetching it and returns none.
  std::optional<QImage> find(const std::string& url);
  void insert(const std::string& url, QImage image);
  // For the renderer.
  ImageLookup lookup();

 Q_SIGNALS:
  void loaded(const QString& url);

 private:
  QNetworkAccessManager* network_;
  QHash<QString, QImage> images_;
  QSet<QString> pending_;
};

}  // namespace kelvora
