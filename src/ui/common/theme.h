#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

namespace kelvora {

// The terminal's one look: colours, sizes and fonts that every widget reads, and the single place
// (applyTheme) where the application's palette, style sheet and font are set.
class Theme {
 public:
  static constexpr QRgb kPrimaryArgb = 0xFF2E7D32;  // dark green, every shade of the primary swatch
  static constexpr QRgb kGrey50 = 0xFFFAFAFA;
  static constexpr QRgb kGrey100 = 0xFFF5F5F5;
  static constexpr QRgb kGrey200 = 0xFFEEEEEE;
  static constexpr QRgb kGrey300 = 0xFFE0E0E0;
  static constexpr QRgb kGrey700 = 0xFF616161;
  static constexpr QRgb kRed = 0xFFD32F2F;
  static constexpr QRgb kWarningAmber = 0xFFFFA000;

  static constexpr int kMinTouchSize = 44;   // px, smallest tappable height or width
  static constexpr int kMinTextSize = 12;    // px, smallest text
  static constexpr int kBodyTextSize = 14;   // px
  static constexpr int kTitleTextSize = 20;  // px, title bars and dialog titles
  static constexpr int kTitleBarHeight = 56;
  static constexpr int kCardRadius = 4;

  // The primary colour as the ten-shade palette built by colorToMaterialColor; shade 500 by default.
  static QColor primary(int shade = 500);
  static QColor grey200() { return QColor::fromRgba(kGrey200); }
  static QColor grey700() { return QColor::fromRgba(kGrey700); }
  static QColor error() { return QColor::fromRgba(kRed); }

  // Source Sans Pro when installed, else the first humanist sans found (Noto Sans, Open Sans).
  static QString fontFamily();
  // The family at the given pixel size (never below kMinTextSize).
  static QFont font(int pixelSize = kBodyTextSize, int weight = QFont::Normal);

  static QPalette palette();
  static QString styleSheet();
};

// Sets the palette, style sheet and application font once; the same theme serves light and dark system modes.
void applyTheme(QApplication& app);

}  // namespace kelvora
