#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

namespace kelvora {

// A word-wrapping label in the theme's font at the given size and colour.
QLabel* textLabel(const QString& text, int pixelSize, const QColor& color, QWidget* parent, bool bold = false);

}  // namespace kelvora
