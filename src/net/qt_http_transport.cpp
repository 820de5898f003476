#include "net/qt_http_transport.h"

#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <functional>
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

// A request body read on demand. QtNetwork asks for the next piece only when the connection has
// taken the previous ones, so every read means the upload moved.
class UploadBody final : public QIODevice {
 public:
  explicit UploadBody(QByteArray data) : data_(std::move(data)) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
  bool isSequential() const override { return false; }
  qint64 size() const override { return data_.size(); }
  std::function<void()> onRead;

 protected:
  qint64 readData(char* out, qint64 max) override {
    const qint64 n = std::min(max, data_.size() - pos());
    if (n <= 0) return 0;
    std::memcpy(out, data_.constData() + pos(), static_cast<std::size_t>(n));
    if (onRead) onRead();
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray data_;
};

std::string sizeText(qint64 bytes) {
  constexpr qint64 kMegabyte = 1024 * 1024;
  if (bytes >= kMegabyte && bytes % kMegabyte == 0) return std::to_string(bytes / kMegabyte) + " MB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

QtHttpTransport::QtHttpTransport(QObject* parent) : QObject(parent) {
  // Each redirect is looked at (below): the request carries the sign-in token and its headers go along.
  manager_.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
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
  // A compressed answer is limited by its size once unpacked (maxAnswerBytes, below). Qt's own check of
  // the unpacking ratio is off: it failed highly compressible answers with an unknown-content error and
  // at times stalled them or handed their packed bytes over as the answer.
  qrequest.setDecompressedSafetyCheckThreshold(-1);
  for (const auto& [name, value] : request.headers) {
    qrequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
  }
  const QByteArray verb = QByteArray::fromStdString(std::string(requestTypeVerb(request.method)));
  QNetworkReply* reply = nullptr;
  UploadBody* uploadBody = nullptr;
  if (request.method == RequestType::get) {
    reply = manager_.get(qrequest);
  } else if (request.method == RequestType::head) {
    reply = manager_.head(qrequest);
  } else {
    // The body is handed over piece by piece as the line takes it, so an upload shows its progress.
    auto* body = new UploadBody(QByteArray::fromStdString(request.body.value_or("")));
    reply = manager_.sendCustomRequest(qrequest, verb, body);
    body->setParent(reply);
    uploadBody = body;
  }

  // The HTTP thread stops reading from the socket while this much is unread, so an answer is held in
  // memory only up to the size limit plus one chunk, however fast it arrives.
  constexpr qint64 kReadChunk = 1 << 20;
  reply->setReadBufferSize(kReadChunk);

  struct Transfer {
    QByteArray body;
    bool timedOut = false;
    bool tooLarge = false;
    std::string refusedRedirect;  // where a redirect not followed pointed
    HttpCompletion done;          // emptied once the outcome is given: it is given once
  };
  auto transfer = std::make_shared<Transfer>();
  transfer->done = std::move(done);
  auto complete = [transfer](HttpResult result) {
    if (!transfer->done) return;
    auto finish = std::move(transfer->done);
    transfer->done = nullptr;
    finish(std::move(result));
  };
  const auto idleTimeout = request.idleTimeout;
  const qint64 maxBytes = request.maxAnswerBytes;

  auto* idle = new QTimer(reply);
  idle->setSingleShot(true);
  connect(idle, &QTimer::timeout, reply, [reply, transfer]() {
    transfer->timedOut = true;
    reply->abort();
  });
  idle->start(idleTimeout);
  // Every byte that moves, in either direction, restarts the idle time-out.
  auto moved = [idle, idleTimeout]() { idle->start(idleTimeout); };
  connect(reply, &QNetworkReply::uploadProgress, idle, moved);
  if (uploadBody) uploadBody->onRead = moved;
  connect(reply, &QNetworkReply::downloadProgress, idle, moved);
  auto tooLarge = [reply, transfer, idle, complete, url = request.url, maxBytes]() {
    transfer->tooLarge = true;
    transfer->body.clear();
    idle->stop();
    complete(std::unexpected(
        ApiError{ApiError::Kind::tooLarge, "Answer too large: " + url + " sent more than " + sizeText(maxBytes)}));
    // Aborting from inside the reply's own signal can leave it without its finished signal.
    QTimer::singleShot(0, reply, [reply]() {
      reply->abort();
      reply->deleteLater();
    });
  };
  // A redirect is followed only to the same host, and never from https down to http: the token and the
  // account's identity must not reach another server.
  connect(reply, &QNetworkReply::redirected, reply, [reply, transfer, from = url](const QUrl& to) {
    const QString scheme = to.scheme().toLower();
    const bool sameHost = to.host().compare(from.host(), Qt::CaseInsensitive) == 0;
    const bool downgrade = from.scheme().toLower() == QLatin1String("https") && scheme != QLatin1String("https");
    if (sameHost && !downgrade && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
      Q_EMIT reply->redirectAllowed();
      return;
    }
    transfer->refusedRedirect = to.toString().toStdString();
    reply->abort();
  });
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer, maxBytes, moved, tooLarge]() {
    moved();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxBytes && !transfer->tooLarge) tooLarge();
  });
  connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, maxBytes, moved, tooLarge]() {
    if (transfer->tooLarge) return;
    moved();
    transfer->body += reply->readAll();
    if (transfer->body.size() > maxBytes) tooLarge();
  });

  connect(reply, &QNetworkReply::finished, this,
          [reply, transfer, idle, url = request.url, idleTimeout, maxBytes, done = complete]() {
            idle->stop();
            reply->deleteLater();
            if (!transfer->done) return;
            if (!transfer->refusedRedirect.empty()) {
              done(std::unexpected(ApiError{ApiError::Kind::connection,
                                            "Not followed: " + url + " redirects the request to another server (" +
                                                transfer->refusedRedirect + ")"}));
              return;
            }
            if (transfer->timedOut) {
              done(std::unexpected(ApiError{ApiError::Kind::timeout, "No data from " + url + " for " +
                                                                         std::to_string(idleTimeout.count()) + " ms"}));
              return;
            }
            if (!transfer->tooLarge) {
              transfer->body += reply->readAll();
              if (transfer->body.size() > maxBytes) transfer->tooLarge = true;
            }
            if (transfer->tooLarge) {
              done(std::unexpected(ApiError{ApiError::Kind::tooLarge,
                                            "Answer too large: " + url + " sent more than " + sizeText(maxBytes)}));
              return;
            }
            const QNetworkReply::NetworkError error = reply->error();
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
            done(ApiResponse(status.toInt(), std::move(headers), transfer->body.toStdString()));
          });
}

}  // namespace kelvora
