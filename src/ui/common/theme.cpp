/*
 * Keeps the app's look in one place: a primary colour swatch, the font family and sizes, a palette
 * and a style sheet for stock Qt widgets, which applyTheme installs on the application together.
 * primary and fontFamily compute their value once in a function-local static and reuse it
 * afterwards.
 */
#include "ui/common/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

#include "core/hex_color.h"

namespace kelvora {

QColor Theme::primary(int shade) {
  // Derived from kPrimaryArgb once on first use; each call only looks up the requested shade.
  static const MaterialColor swatch = colorToMaterialColor(kPrimaryArgb);
  return QColor::fromRgba(swatch.shade(shade));
}

QString Theme::fontFamily() {
  // Chosen once: the first family of the list that is installed, compared case-insensitively, else
  // the application's current font family. It queries the font database, so it needs a running
  // QApplication.
  static const QString family = [] {
    const QStringList installed = QFontDatabase::families();
    for (const char* wanted : {"Source Sans Pro", "Source Sans 3", "Noto Sans", "Open Sans"}) {
      const QString name = QString::fromLatin1(wanted);
      if (installed.contains(name, Qt::CaseInsensitive)) return name;
    }
    return QApplication::font().family();
  }();
  return family;
}

QFont Theme::font(int pixelSize, int weight) {
  QFont f(fontFamily());
  // Sizes below kMinTextSize are raised to it, so no caller gets text smaller than the minimum.
  f.setPixelSize(std::max(pixelSize, kMinTextSize));
  // weight arrives as an int and is cast, so callers may pass QFont::Bold or a numeric weight.
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

QPalette Theme::palette() {
  QPalette p;
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  // Same colours in every group so that an inactive window does not change its look.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Window, QColor::fromRgba(kGrey50));
    p.setColor(group, QPalette::WindowText, black);
    p.setColor(group, QPalette::Base, white);
    p.setColor(group, QPalette::AlternateBase, QColor::fromRgba(kGrey100));
    p.setColor(group, QPalette::Text, black);
    p.setColor(group, QPalette::PlaceholderText, QColor::fromRgba(kGrey700));
    p.setColor(group, QPalette::Button, primary());
    p.setColor(group, QPalette::ButtonText, white);
    p.setColor(group, QPalette::Highlight, primary());
    p.setColor(group, QPalette::HighlightedText, white);
    p.setColor(group, QPalette::Link, primary());
    p.setColor(group, QPalette::ToolTipBase, QColor::fromRgba(kGrey700));
    p.setColor(group, QPalette::ToolTipText, white);
    p.setColor(group, QPalette::BrightText, white);
  }
  // Disabled gets its own greys: 0x9E9E9E text, kGrey300 buttons and highlights, so disabled
  // controls lose the primary colour.
  p.setColor(QPalette::Disabled, QPalette::Window, QColor::fromRgba(kGrey50));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9E, 0x9E, 0x9E));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9E, 0x9E, 0x9E));
  p.setColor(QPalette::Disabled, QPalette::Base, QColor::fromRgba(kGrey100));
  p.setColor(QPalette::Disabled, QPalette::Button, QColor::fromRgba(kGrey300));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9E, 0x9E, 0x9E));
  p.setColor(QPalette::Disabled, QPalette::Highlight, QColor::fromRgba(kGrey300));
  return p;
}

QString Theme::styleSheet() {
  // Stock widgets only: the common widgets paint themselves from the constants above. No font rules
  // here, because a style-sheet font would override the sizes widgets set on themselves.
  const QString green = primary().name();
  const QString greenDark = primary().darker(120).name();
  const QString lightGrey = grey200().name();
  const QString midGrey = QColor::fromRgba(kGrey300).name();
  const QString darkGrey = grey700().name();
  // Placeholders: %1 primary, %2 primary darker(120) for pressed buttons, %3 light grey for
  // pressed and selected backgrounds, %4 mid grey for disabled fills, grid lines, borders and
  // scroll handles, %5 dark grey for tooltips and tab text. The 44px minimums keep stock controls
  // finger-sized.
  return QStringLiteral(R"(
QPushButton {
  background: %1; color: white; border: none; border-radius: 4px;
  min-height: 44px; min-width: 44px; padding: 0 16px;
}
QPushButton:pressed { background: %2; }
QPushButton:disabled { background: %4; color: #9E9E9E; }
QPushButton:flat { background: transparent; color: %1; }
QPushButton:flat:pressed { background: %3; }
QToolButton { min-height: 44px; min-width: 44px; border: none; border-radius: 22px; background: transparent; }
QToolButton:pressed { background: %3; }
QComboBox { min-height: 44px; background: %3; border: none; border-radius: 4px; padding: 0 12px; color: black; }
QComboBox QAbstractItemView { background: white; selection-background-color: %3; selection-color: black; }
QCheckBox, QRadioButton { min-height: 44px; spacing: 10px; }
QCheckBox::indicator, QRadioButton::indicator { width: 22px; height: 22px; }
QScrollArea { border: none; background: transparent; }
QScrollBar:vertical { width: 10px; background: transparent; margin: 0; }
QScrollBar:horizontal { height: 10px; background: transparent; margin: 0; }
QScrollBar::handle { background: %4; border-radius: 5px; min-height: 40px; min-width: 40px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QHeaderView::section { background: %3; color: black; border: none; padding: 10px; font-weight: bold; }
QTableView { background: white; gridline-color: %4; selection-background-color: %3; selection-color: black; }
QMenu { background: white; border: 1px solid %4; }
QMenu::item { padding: 12px 24px; min-height: 20px; color: black; }
QMenu::item:selected { background: %3; }
QToolTip { background: %5; color: white; border: none; padding: 6px; }
QTabBar::tab { min-height: 44px; padding: 0 16px; background: transparent; color: %5; }
QTabBar::tab:selected { color: %1; border-bottom: 2px solid %1; }
)")
      .arg(green, greenDark, lightGrey, midGrey, darkGrey);
}

void applyTheme(QApplication& app) {
  app.setStyle(QStringLiteral("Fusion"));  // the same rendering on every desktop, and what the sheet assumes
  app.setPalette(Theme::palette());
  // kBodyTextSize becomes the default for widgets that set no font of their own; it still passes
  // the kMinTextSize clamp in font().
  app.setFont(Theme::font(Theme::kBodyTextSize));
  // Set after the palette and font, so its colour rules take precedence where both apply.
  app.setStyleSheet(Theme::styleSheet());
}

}  // namespace kelvora
