/*
 * Shows a picture fetched from a URL and saves a copy of it into a folder. The context constructor
 * derives the URL from the OrderService's API base and the folder from the user's download
 * location, then delegates to the options constructor. Construction fetches the picture once for
 * display. download streams a second request into a QSaveFile, logs the target path and each
 * progress report through writeLine, and on finish either commits or cancels the file. It then
 * toasts any failure and emits downloadEnded. downloading_ marks a download in flight for both the
 * tap guard and the destructor, while file_ is shared by the reply's handlers.
 */
#include "ui/screens/sync/download_screen.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cstdio>

#include "services/order_service.h"
#include "services/service_registry.h"
#include "ui/common/custom_button.h"
#include "ui/common/icons.h"
#include "ui/common/title_bar.h"
#include "ui/common/toast.h"
#include "ui/shell/navigator.h"
#include "ui/shell/page_context.h"

namespace kelvora {

namespace {
// The picture is scaled to this width; the minimum label size of 320 by 160 keeps room for it
// before it loads.
constexpr int kPictureWidth = 320;
}  // namespace

DownloadScreen::DownloadScreen(PageContext& context, QWidget* parent)
    : DownloadScreen(
          context.navigator,
          {.pictureUrl = samplePictureUrl(QString::fromStdString(context.services.get<OrderService>().apiBaseUrl())),
           .targetFolder = defaultTargetFolder(),
           .log = {}},
          parent) {}

DownloadScreen::DownloadScreen(Navigator& navigator, DownloadScreenOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), network_(new QNetworkAccessManager(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(tr("Downloader"), this);
  // A back action is offered only when there is a page to return to; it captures the navigator by
  // reference, so the Navigator must outlive this screen.
  if (navigator.depth() > 0) bar->setLeadingAction(Icons::back(), [&navigator] { navigator.back(); });
  layout->addWidget(bar);

  layout->addStretch();
  picture_ = new QLabel(this);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setMinimumSize(kPictureWidth, kPictureWidth / 2);
  layout->addWidget(picture_, 0, Qt::AlignCenter);
  downloadButton_ = new CustomButton(
      tr("Download"), true, [this] { download(); }, this);
  downloadButton_->setFixedButtonWidth(200);
  layout->addWidget(downloadButton_, 0, Qt::AlignCenter);
  layout->addStretch();

  loadPicture();
}

DownloadScreen::~DownloadScreen() {
  // Leaving the page abandons a download; the partly written file is discarded, not left behind.
  if (downloading_) {
    // Disconnecting first keeps abort's finished signal from running the handlers against a screen
    // that is being destroyed.
    downloading_->disconnect(this);
    downloading_->abort();
  }
}

QUrl DownloadScreen::samplePictureUrl(const QString& apiBaseUrl) {
  QUrl url(apiBaseUrl);
  QString path = url.path();
  if (path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path.endsWith(QStringLiteral("/api"))) path.chop(4);
  url.setPath(path + QStringLiteral("/media/sample.png"));
  return url;
}

QString DownloadScreen::defaultTargetFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // Falls back to the home folder when the platform reports no download location.
  if (folder.isEmpty()) folder = QDir::homePath();
  return folder;
}

QString DownloadScreen::targetPath() const {
  return options_.targetFolder + QStringLiteral("/sample.jpg");
}

bool DownloadScreen::pictureShown() const {
  return !picture_->pixmap().isNull();
}

void DownloadScreen::writeLine(const QString& line) const {
  if (options_.log) {
    options_.log(line);
  } else {
    // Flushed each line so progress appears at once even when output is piped.
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
  }
}

QNetworkRequest DownloadScreen::pictureRequest() const {
  QNetworkRequest request(options_.pictureUrl);
  // Qt aborts a reply that receives nothing for this many milliseconds, ending it with
  // OperationCanceledError.
  request.setTransferTimeout(static_cast<int>(options_.idleTimeout.count()));
  return request;
}

void DownloadScreen::loadPicture() {
  QNetworkReply* reply = network_->get(pictureRequest());
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    reply->deleteLater();
    QPixmap pixmap;
    // A network error or data that is not an image leaves the label empty, silently; pictureLoaded
    // is emitted only on success.
    if (reply->error() != QNetworkReply::NoError || !pixmap.loadFromData(reply->readAll())) return;
    picture_->setPixmap(pixmap.scaledToWidth(kPictureWidth, Qt::SmoothTransformation));
    Q_EMIT pictureLoaded();
  });
}

void DownloadScreen::download() {
  if (downloading_) return;  // one download at a time; a second tap waits for the first
  const QString path = targetPath();
  writeLine(QStringLiteral("PATH : ") + path);
  // If the folder cannot be made, the open below fails and reports it.
  QDir().mkpath(options_.targetFolder);
  // Written aside and renamed at the end, so a failed download never leaves a broken picture.
  file_ = std::make_unique<QSaveFile>(path);
  if (!file_->open(QIODevice::WriteOnly)) {
    showToast(window(), QStringLiteral("The picture cannot be saved to %1: %2.").arg(path, file_->errorString()));
    file_.reset();
    Q_EMIT downloadEnded(false);
    return;
  }
  QNetworkReply* reply = network_->get(pictureRequest());
  // The QPointer becomes null once the reply is deleted after finishing, which lets the next tap
  // start a new download.
  downloading_ = reply;
  downloadButton_->setBusy(true);
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
    // Chunks go to the file as they arrive, so the whole picture is never held in memory.
    if (file_) file_->write(reply->readAll());
  });
  connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
    // Qt reports total as -1 when the size is unknown.
    writeLine(QStringLiteral("count: %1 | total : %2").arg(received).arg(total));
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    reply->deleteLater();
    downloadButton_->setBusy(false);
    bool saved = false;
    QString failure;
    if (file_) {
      if (reply->error() == QNetworkReply::NoError) {
        // Bytes left unread are written before commit moves the finished file into place.
        file_->write(reply->readAll());
        saved = file_->commit();
        if (!saved) failure = QStringLiteral("The picture cannot be saved: %1.").arg(file_->errorString());
      } else {
        file_->cancelWriting();
        // Only the idle limit cancels a download that this screen still follows.
        const QString why = reply->error() == QNetworkReply::OperationCanceledError
                                ? QStringLiteral("no answer for %1 s").arg(options_.idleTimeout.count() / 1000.0)
                                : reply->errorString();
        failure = QStringLiteral("The picture cannot be downloaded (%1). Check the network and try again.").arg(why);
      }
      file_.reset();
    }
    // A successful save shows no toast; only downloadEnded(true) reports it.
    if (!failure.isEmpty()) showToast(window(), failure);
    Q_EMIT downloadEnded(saved);
  });
}

}  // namespace kelvora
