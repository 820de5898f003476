#include "ui/screens/auth/sign_in_parts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

#include "store/record_store.h"
#include "ui/common/clean_button.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"

namespace kelvora::signin {

TitleBar* titleBarWithClean(const QString& title, PageContext& context, QWidget* parent) {
  auto* bar = new TitleBar(title, parent);
  RecordStore& store = context.store;
  bar->addTrailingWidget(new CleanButton([&store] { store.erase(); }));
  return bar;
}

Card::Card(const QColor& color, QWidget* parent, std::function<void()> onTap)
    : QFrame(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("signinCard"));
  setStyleSheet(QStringLiteral("#signinCard { background: %1; border-radius: %2px; }")
                    .arg(color.name(QColor::HexRgb))
                    .arg(Theme::kCardRadius * 2));
  if (onTap_) setCursor(Qt::PointingHandCursor);
}

void Card::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  if (rect().contains(event->position().toPoint())) tap();
}

Card* card(const QColor& color, QWidget* parent, std::function<void()> onTap) {
  return new Card(color, parent, std::move(onTap));
}

QLabel* label(const QString& text, int pixelSize, const QColor& color, QWidget* parent, bool bold) {
  auto* l = new QLabel(text, parent);
  l->setFont(Theme::font(pixelSize, bold ? QFont::Bold : QFont::Normal));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  l->setWordWrap(true);
  return l;
}

bool isValidEmail(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)"
                     R"((?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$)"));
  return pattern.match(text).hasMatch();
}

QString capitalizeWords(const QString& text) {
  QStringList words = text.split(QLatin1Char(' '));
  for (auto& w : words) {
    if (!w.isEmpty()) w = w.left(1).toUpper() + w.mid(1).toLower();
  }
  return words.join(QLatin1Char(' '));
}

}  // namespace kelvora::signin
