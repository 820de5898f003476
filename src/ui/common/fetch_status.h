#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace kelvora {

class CustomButton;

// Says what a list fetched from the back office is doing: loading, or failed (a plain-words message
// and "TRY AGAIN"); hidden once the list is in.
class FetchStatus : public QWidget {
 public:
  static inline const QString kLoading = QStringLiteral("Loading from the back office…");

  FetchStatus(const QString& failureText, std::function<void()> retry, QWidget* parent);
  void loading();
  void failed();
  void loaded();
  QString message() const;
  CustomButton* retryButton() const { return retry_; }

 private:
  QString failureText_;
  QLabel* message_ = nullptr;
  CustomButton* retry_ = nullptr;
};

}  // namespace kelvora
