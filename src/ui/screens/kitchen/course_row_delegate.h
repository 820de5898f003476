#pragma once

#include <QStyledItemDelegate>

#include <optional>

#include "core/models/course_type.h"
#include "ui/models/list_roles.h"

namespace kelvora {

// The role under which the course screen's model hands a row (a CourseRow) to the delegate.
inline constexpr int CourseRowRole = FirstScreenRole;

// Paints the course screen's rows: header cards ("Whole Table" light, a guest's dark) and line cards
// with the quantity and name, cut with an ellipsis, and the three course chips (the line's course
// green). Says which chip a point is on.
class CourseRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kChipWidth = 116;
  static constexpr int kChipHeight = 40;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The chip of `course` on the line card in `itemRect`.
  static QRect chipRect(const QRect& itemRect, CourseType course);
  // The course whose chip is at `point`, or none.
  static std::optional<CourseType> chipAt(const QRect& itemRect, const QPoint& point);
};

}  // namespace kelvora
