#pragma once

#include <QNetworkAccessManager>
#include <QObject>

#include "net/http_transport.h"

namespace kelvora {

// The product's transport on QtNetwork. Certificates are always verified: TLS errors end the
// request; they are never ignored.
class QtHttpTransport final : public QObject, public HttpTransport {
  Q_OBJECT

 public:
  explicit QtHttpTransport(QObject* parent = nullptr);
  void send(HttpRequest request, HttpCompletion done) override;

 private:
  QNetworkAccessManager manager_;
};

}  // namespace kelvora
