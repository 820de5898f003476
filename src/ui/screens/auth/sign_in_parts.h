#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

#include "ui/shell/page_context.h"

#include <QLabel>

namespace kelvora {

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
// Well-formed e-mail address, letters in either case, a domain with at least one dot.
bool isValidEmail(const QString& text);
// Each word's first letter upper-cased and the rest lower-cased.
QString capitalizeWords(const QString& text);

}  // namespace signin
}  // namespace kelvora
