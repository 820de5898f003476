/*
 * Creates a word-wrapping QLabel in the theme font; the colour goes through the palette's
 * WindowText role rather than a style sheet.
 */
#include "ui/common/text_label.h"

#include "ui/common/theme.h"

namespace kelvora {

QLabel* textLabel(const QString& text, int pixelSize, const QColor& color, QWidget* parent, bool bold) {
  auto* l = new QLabel(text, parent);
  l->setFont(Theme::font(pixelSize, bold ? QFont::Bold : QFont::Normal));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  l->setWordWrap(true);
  return l;
}

}  // namespace kelvora
