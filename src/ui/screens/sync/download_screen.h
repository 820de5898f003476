#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QSaveFile;

namespace kelvora {

class CustomButton;
class Navigator;
struct PageContext;

struct DownloadScreenOptions {
  QUrl pictureUrl;                               // shown, and what "Download" fetches
  QString targetFolder;                          // where "sample.jpg" goes
  std::function<void(const QString& line)> log;  // console lines; standard output when empty
  // A request that receives nothing for this long fails (a stalled server never leaves the button busy).
  std::chrono::milliseconds idleTimeout{30'000};
};

// Download demonstration: shows the sample picture and downloads it into the user's download
// folder, writing the target path and each progress report to the console. While it runs the
// button is busy; a failed download says why in a toast.
class DownloadScreen : public QWidget {
  Q_OBJECT

 public:
  // The stand-in's sample picture next to the back-office base URL, into the user's download folder.
  explicit DownloadScreen(PageContext& context, QWidget* parent = nullptr);
  DownloadScreen(Navigator& navigator, DownloadScreenOptions options, QWidget* parent = nullptr);
  ~DownloadScreen() override;

  // The picture's address for a back-office base URL ("http://host:port/api" gives
  // "http://host:port/media/sample.png").
  static QUrl samplePictureUrl(const QString& apiBaseUrl);
  static QString defaultTargetFolder();

  QString targetPath() const;
  CustomButton* downloadButton() const { return downloadButton_; }
  const QLabel* picture() const { return picture_; }
  bool pictureShown() const;

  // What "Download" does.
  void download();

 Q_SIGNALS:
  void pictureLoaded();
  // The download has ended; `saved` is false when it failed (a toast has said why).
  void downloadEnded(bool saved);

 private:
  QNetworkRequest pictureRequest() const;
  void loadPicture();
  void writeLine(const QString& line) const;

  DownloadScreenOptions options_;
  QNetworkAccessManager* network_ = nullptr;
  QLabel* picture_ = nullptr;
  CustomButton* downloadButton_ = nullptr;
  QPointer<QNetworkReply> downloading_;
  std::unique_ptr<QSaveFile> file_;
};

}  // namespace kelvora
