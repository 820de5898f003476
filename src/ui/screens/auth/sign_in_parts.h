#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

#include "ui/shell/page_context.h"

#include <QLabel>

namespace kelvora {

class CustomButton;
class TitleBar;

// Pieces the sign-in screens share.
namespace signin {

// A title bar with the clean button at its end.
TitleBar* titleBarWithClean(const QString& title, PageContext& context, QWidget* parent);
// A rounded card of one colour; tapping it runs `onTap` when one is given.
class Card : public QFrame {
 public:
  Card(const QColor& color, QWidget* parent, std::function<void()> onTap = {});
  void tap() {
    if (onTap_) onTap_();
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onTap_;
};
Card* card(const QColor& color, QWidget* parent, std::function<void()> onTap = {});
// A label of the given size and colour.
QLabel* label(const QString& text, int pixelSize, const QColor& color, QWidget* parent, bool bold = false);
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

// Well-formed e-mail address, letters in either case, a domain with at least one dot.
bool isValidEmail(const QString& text);
// Each word's first letter upper-cased and the rest lower-cased.
QString capitalizeWords(const QString& text);

}  // namespace signin
}  // namespace kelvora
