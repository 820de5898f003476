#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace kelvora {

// What a text field shows around its text; every part optional.
struct InputDecoration {
  QString labelText;  // floats above the text once the field has content or focus
  QString hintText;   // shown in an empty field whose label has floated (or that has no label)
  QString prefix;     // text before the input, e.g. a currency or dialling code
  QIcon prefixIcon;
  QIcon suffixIcon;
};

// The one look of every text field: filled grey 200, no border except a red one while an error shows,
// dense, 20 inner padding, label and hint black at 13 with letter spacing 0.7, error text in red.
class CommonStyle {
 public:
  static constexpr int kContentPadding = 20;
  static constexpr int kLabelTextSize = 13;
  static constexpr int kFloatingLabelTextSize = 12;
  static constexpr double kLabelLetterSpacing = 0.7;
  static constexpr int kInputTextSize = 16;
  static constexpr int kErrorTextSize = 12;
  static constexpr int kCompactHeight = 35;

  static InputDecoration inputDecoration(const QString& labelText = {}, const QString& hintText = {},
                                         const QString& prefix = {}, const QIcon& prefixIcon = {},
                                         const QIcon& suffixIcon = {});

  static QColor fillColor();
  static QColor labelColor();
  static QColor errorColor();
  static QFont labelFont(int pixelSize = kLabelTextSize);
  static QFont inputFont();
  static QFont errorFont();
};

}  // namespace kelvora
