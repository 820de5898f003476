#pragma once

#include <QString>

#include "core/date_time.h"

namespace kelvora {

// The long date-time form for a label that may wrap: it breaks only between the date and the time,
// never inside either ("AM" alone on a line reads as a different value).
inline QString wrappableLongDateTime(TimePoint time) {
  const QString text = QString::fromStdString(toLongDateTime(time));
  // "December 14, 2026 7:05:09 PM": the third space separates the date from the time.
  QString out;
  out.reserve(text.size());
  int spaces = 0;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ')) {
      ++spaces;
      out += spaces == 3 ? QChar(QLatin1Char(' ')) : QChar(0x00A0);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kelvora
