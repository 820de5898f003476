/*
 * Lays out and paints the course screen's rows in a list view. Header rows are short filled cards.
 * Line rows are taller white cards, with the text on the left and one pill per course type on the
 * right. chipRect holds all chip geometry: paint uses it, chipAt uses it for tap tests and the
 * screen uses it for tests, so changing it moves the drawing and the hit areas together. Each row
 * arrives from the model as a CourseRow under CourseRowRole.
 */
#include "ui/screens/kitchen/course_row_delegate.h"

#include <QPainter>
#include <QPainterPath>

#include "core/order/kitchen_rules.h"
#include "ui/common/theme.h"
#include "ui/screens/kitchen/course_manage_state.h"

namespace kelvora {

namespace {

constexpr int kMargin = 6;
constexpr int kHeaderHeight = 48;
constexpr int kLineHeight = 60;
constexpr int kChipGap = 8;
constexpr QRgb kGuestHeader = 0xFF37474F;

// Insets the item by kMargin at the sides and by half of it above and below, so stacked cards end
// up one kMargin apart.
QRect cardRect(const QRect& itemRect) {
  return itemRect.adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
}

// The course's position in kAllCourseTypes, which orders the chips from left to right; a course
// not found there falls back to the first slot.
std::size_t courseIndex(CourseType course) {
  for (std::size_t i = 0; i < std::size(kAllCourseTypes); ++i) {
    if (kAllCourseTypes[i] == course) return i;
  }
  return 0;
}

}  // namespace

QSize CourseRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto row = index.data(CourseRowRole).value<CourseRow>();
  return QSize(option.rect.width(), row.kind == CourseRow::Kind::Line ? kLineHeight : kHeaderHeight);
}

QRect CourseRowDelegate::chipRect(const QRect& itemRect, CourseType course) {
  const QRect card = cardRect(itemRect);
  const int n = static_cast<int>(std::size(kAllCourseTypes));
  // Chips are right-aligned 10 px inside the card: with three types, 116 px wide and 8 px apart,
  // the strip is 3*116+2*8 = 364 px and starts 374 px left of card.right().
  const int left = card.right() - 10 - n * kChipWidth - (n - 1) * kChipGap;
  const int i = static_cast<int>(courseIndex(course));
  // The chips are centred vertically on the card, one pixel lower.
  return QRect(left + i * (kChipWidth + kChipGap), card.center().y() - kChipHeight / 2 + 1, kChipWidth, kChipHeight);
}

std::optional<CourseType> CourseRowDelegate::chipAt(const QRect& itemRect, const QPoint& point) {
  for (CourseType course : kAllCourseTypes) {
    // The chips take taps on the whole height of their card, so a finger need not hit the drawn pill.
    const QRect chip = chipRect(itemRect, course).adjusted(-kChipGap / 2, -8, kChipGap / 2, 8);
    // Each area grows by half a gap on each side, so neighbouring areas meet without overlapping
    // and a tap in a gap goes to the nearer chip.
    if (chip.contains(point)) return course;
  }
  return std::nullopt;
}

void CourseRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto row = index.data(CourseRowRole).value<CourseRow>();
  const QRect card = cardRect(option.rect);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(card), 6, 6);
  // Header rows: "Whole Table" is light grey with black text and a guest is dark with white text;
  // restoring before the return keeps the painter's save and restore balanced.
  if (row.kind != CourseRow::Kind::Line) {
    const bool guest = row.kind == CourseRow::Kind::Guest;
    painter->fillPath(outline, guest ? QColor::fromRgba(kGuestHeader) : QColor::fromRgba(Theme::kGrey300));
    painter->setPen(guest ? Qt::white : Qt::black);
    painter->setFont(Theme::font(17, QFont::Bold));
    painter->drawText(card.adjusted(14, 0, -14, 0), Qt::AlignLeft | Qt::AlignVCenter, row.text);
    painter->restore();
    return;
  }
  painter->fillPath(outline, Qt::white);
  painter->setPen(QColor::fromRgba(Theme::kGrey300));
  painter->drawPath(outline);
  const QRect firstChip = chipRect(option.rect, kAllCourseTypes[0]);
  // The text box ends 12 px before the first chip; on a narrow view its width can drop below zero,
  // hence the clamp to 0 when eliding.
  const QRect text(card.left() + 14, card.top(), firstChip.left() - 12 - card.left() - 14, card.height());
  painter->setPen(Qt::black);
  const QFont font = Theme::font(16);
  painter->setFont(font);
  painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(font).elidedText(row.text, Qt::ElideRight, std::max(0, text.width())));
  painter->setFont(Theme::font(14, QFont::DemiBold));
  for (CourseType course : kAllCourseTypes) {
    const QRect chip = chipRect(option.rect, course);
    // The chip of the row's current course is filled with the primary colour and has white text;
    // the others are white with a grey outline.
    const bool on = course == row.course;
    QPainterPath pill;
    pill.addRoundedRect(QRectF(chip), chip.height() / 2.0, chip.height() / 2.0);
    painter->fillPath(pill, on ? Theme::primary() : QColor(Qt::white));
    painter->setPen(on ? Theme::primary() : QColor(0xBD, 0xBD, 0xBD));
    painter->drawPath(pill);
    painter->setPen(on ? Qt::white : Qt::black);
    painter->drawText(chip, Qt::AlignCenter, QString::fromStdString(courseChipLabel(course)));
  }
  painter->restore();
}

}  // namespace kelvora
