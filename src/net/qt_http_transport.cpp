#include "net/qt_http_transport.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace kelvora {

namespace {

// Qt reports HTTP error statuses as reply errors too (400 as an invalid operation, 403 as access
// denied, 5xx as server errors...); those are still answers of the back office.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
  const int code = static_cast<int>(error);
  return (code >= 201 && code <= 299) || error == QNetworkReply::ProtocolInvalidOperationError ||
         (code >= 401 && code <= 499);
}

ApiError::Kind errorKind(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::HostNotFoundError:
      return ApiError::Kind::hostNotFound;
    case QNetworkReply::SslHandshakeFailedError:
      return ApiError::Kind::tls;
    case QNetworkReply::ProtocolUnknownError:
      return ApiError::Kind::invalidUrl;
    default:
      return ApiError::Kind::connection;
  }
}

}  // namespace

QtHttpTransport::QtHttpTransport(QObject* parent) : QObject(parent) {
  manager_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void QtHttpTransport::send(HttpRequest request, HttpCompletion done) {
  const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    // Finish later, as for every other outcome, so callers never see a completion inside send().
    QTimer::singleShot(0, this, [done = std::move(done), text = request.url]() {
      done(std::unexpected(ApiError{ApiError::Kind::invalidUrl, "Invalid URL: \"" + text + "\""}));
    });
    return;
  }

  QNetworkRequest qrequest(url);
  for (const auto& [name, value] : request.headers) {
    qrequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
  }
  const QByteArray verb = QByteArray::fromStdString(std::string(requestTypeVerb(request.method)));
  QNetworkReply* reply = nullptr;
  if (request.method == RequestType::get) {
    reply = manager_.get(qrequest);
  } else if (request.method == RequestType::head) {
    reply = manager_.head(qrequest);
  } else {
    reply = manager_.sendCustomRequest(qrequest, verb, QByteArray::fromStdString(request.body.value_or("")));
  }

  auto timedOut = std::make_shared<bool>(false);
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, reply, [reply, timedOut]() {
    *timedOut = true;
    reply->abort();
  });
  timer->start(request.timeout);

  connect(reply, &QNetworkReply::finished, this,
          [reply, timedOut, timer, url = request.url, timeout = request.timeout, done = std::move(done)]() {
            timer->stop();
            reply->deleteLater();
            const QNetworkReply::NetworkError error = reply->error();
            if (*timedOut) {
              done(std::unexpected(ApiError{ApiError::Kind::timeout, "No answer from " + url + " within " +
                                                                         std::to_string(timeout.count()) + " ms"}));
              return;
            }
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (error != QNetworkReply::NoError && !(isHttpStatusError(error) && status.isValid())) {
              done(std::unexpected(
                  ApiError{errorKind(error), "Cannot reach " + url + ": " + reply->errorString().toStdString()}));
              return;
            }
            HttpHeaders headers;
            for (const auto& [name, value] : reply->rawHeaderPairs()) {
              headers.emplace_back(name.toLower().toStdString(), value.toStdString());
            }
            done(ApiResponse(status.toInt(), std::move(headers), reply->readAll().toStdString()));
          });
}

}  // namespace kelvora
