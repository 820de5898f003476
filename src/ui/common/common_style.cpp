/*
 * Supplies the shared colours, fonts and decoration for text fields, built from Theme and the
 * sizes in CommonStyle.
 */
#include "ui/common/common_style.h"

#include "ui/common/theme.h"

namespace kelvora {

InputDecoration CommonStyle::inputDecoration(const QString& labelText, const QString& hintText, const QString& prefix,
                                             const QIcon& prefixIcon, const QIcon& suffixIcon) {
  // The values are given in the member order of InputDecoration, so reordering that struct would
  // silently swap them.
  return InputDecoration{labelText, hintText, prefix, prefixIcon, suffixIcon};
}

QColor CommonStyle::fillColor() {
  return Theme::grey200();
}
QColor CommonStyle::labelColor() {
  return Qt::black;
}
QColor CommonStyle::errorColor() {
  return Theme::error();
}

QFont CommonStyle::labelFont(int pixelSize) {
  QFont f = Theme::font(pixelSize);
  // Absolute spacing adds 0.7 pixels between letters at every font size.
  f.setLetterSpacing(QFont::AbsoluteSpacing, kLabelLetterSpacing);
  return f;
}

QFont CommonStyle::inputFont() {
  return Theme::font(kInputTextSize);
}
QFont CommonStyle::errorFont() {
  return Theme::font(kErrorTextSize);
}

}  // namespace kelvora
