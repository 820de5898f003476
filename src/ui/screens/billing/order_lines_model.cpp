/*
 * Turns a PosOrderModel into the flat row list of the order panel and shows it in a list view.
 * orderPanelRows flattens order-level lines, guest cards and each guest's lines into OrderPanelRow
 * values, each with a key that stays fixed for the same guest or line. OrderLinesModel::setRows
 * compares the new list with the current one by key: only the middle that differs is removed and
 * inserted, and content changes in the unchanged ends become dataChanged. OrderLinesDelegate
 * paints each row it gets from rowAt, and its sizeHint must agree with the heights paint uses.
 * OrderLinesView turns a press and release that stay within a small distance into rowTapped.
 */
#include "ui/screens/billing/order_lines_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/models/course_type.h"
#include "core/order/kot_building.h"
#include "ui/common/theme.h"
#include "ui/order/order_line_painter.h"

namespace kelvora {

namespace {

// The length is passed explicitly, so the string_view does not need a terminating null.
QString fromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr QRgb kBlueGrey = 0xFF607D8B;
constexpr QRgb kHeldBackground = 0xFFFFF8E1;  // amber, shade 50
constexpr QRgb kHeldText = 0xFFE65100;        // deep orange, shade 900
// Manhattan distance in pixels between press and release; a larger distance counts as a scroll
// drag.
constexpr int kDragSlop = 12;

// Simple glyphs, drawn so that they look the same with or without an icon theme.
void drawGuestIcon(QPainter& p, const QRectF& r, const OrderPanelRow& row) {
  p.save();
  p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const QPointF c = r.center();
  // A card for a single guest shows a person. A whole-table card picks its glyph by order type: a
  // bag for take-out, two wheels for delivery, a phone for an app order, and a table otherwise.
  if (!row.wholeTable) {
    p.drawEllipse(QPointF(c.x(), c.y() - 5), 4.5, 4.5);
    // Qt arc angles are in 1/16 degree, so 180 * 16 draws the upper half circle of the shoulders.
    p.drawArc(QRectF(c.x() - 8, c.y() + 1, 16, 14), 0, 180 * 16);
  } else if (row.orderType == OrderType::TAKE_OUT) {
    p.drawRect(QRectF(c.x() - 7, c.y() - 4, 14, 12));
    p.drawArc(QRectF(c.x() - 4, c.y() - 10, 8, 10), 0, 180 * 16);
  } else if (row.orderType == OrderType::DELIVERY) {
    p.drawEllipse(QPointF(c.x() - 6, c.y() + 5), 3.5, 3.5);
    p.drawEllipse(QPointF(c.x() + 6, c.y() + 5), 3.5, 3.5);
    p.drawLine(QPointF(c.x() - 6, c.y() + 5), QPointF(c.x(), c.y() - 4));
    p.drawLine(QPointF(c.x(), c.y() - 4), QPointF(c.x() + 6, c.y() + 5));
  } else if (row.orderType == OrderType::APP_ORDER) {
    p.drawRoundedRect(QRectF(c.x() - 5, c.y() - 9, 10, 18), 2, 2);
  } else {
    p.drawLine(QPointF(c.x() - 9, c.y() - 2), QPointF(c.x() + 9, c.y() - 2));
    p.drawLine(QPointF(c.x() - 6, c.y() - 2), QPointF(c.x() - 7, c.y() + 8));
    p.drawLine(QPointF(c.x() + 6, c.y() - 2), QPointF(c.x() + 7, c.y() + 8));
  }
  p.restore();
}

}  // namespace

std::vector<OrderPanelRow> orderPanelRows(const PosOrderModel& order,
                                          const std::function<bool(const std::string&)>& knownCustomer) {
  std::vector<OrderPanelRow> rows;
  // Reverse iteration puts the last added line first. The empty guest part in "l::" keeps these
  // keys apart from guest line keys of the form "l:<guest>:<id>".
  for (auto it = order.pds.rbegin(); it != order.pds.rend(); ++it) {
    OrderPanelRow r;
    r.kind = OrderPanelRow::Kind::Line;
    r.key = "l::" + it->id;
    r.line = *it;
    r.held = isCourseHeld(order, it->course);
    rows.push_back(std::move(r));
  }
  for (const auto& g : order.guestList) {
    OrderPanelRow card;
    card.kind = OrderPanelRow::Kind::Guest;
    card.key = "g:" + g.localId;
    card.guestId = g.localId;
    card.text = fromStd(g.name) + QStringLiteral(" (") + QString::number(g.pds.size()) + QStringLiteral(") PH - ") +
                fromStd(g.contactNo);
    card.wholeTable = g.isWholeTable;
    // A card is selected only when the order has a guestId and it equals this guest's id.
    card.selected = order.guestId && *order.guestId == g.localId;
    // This is false without a non-empty customerId or without a callback, so an empty
    // std::function is never called.
    card.knownCustomer = g.customerId && !g.customerId->empty() && knownCustomer && knownCustomer(*g.customerId);
    card.orderType = order.orderType;
    // The card is copied rather than moved because card.selected is still read on the next line.
    rows.push_back(card);
    // While some guest is selected, every other guest collapses to its card alone; with no
    // selection, every guest's lines are shown.
    if (order.guestId && !card.selected) continue;
    for (auto it = g.pds.rbegin(); it != g.pds.rend(); ++it) {
      OrderPanelRow r;
      r.kind = OrderPanelRow::Kind::Line;
      r.key = "l:" + g.localId + ":" + it->id;
      r.guestId = g.localId;
      r.line = *it;
      r.held = isCourseHeld(order, it->course);
      rows.push_back(std::move(r));
    }
  }
  return rows;
}

// The new list is matched against the current one by key, from the front and from the back.
// Example: old keys A B C D and new keys A X C D give prefix 1 and suffix 2, so old row 1 (B) is
// removed and new row 1 (X) is inserted.
void OrderLinesModel::setRows(std::vector<OrderPanelRow> rows) {
  const std::size_t oldN = rows_.size();
  const std::size_t newN = rows.size();
  std::size_t prefix = 0;
  while (prefix < oldN && prefix < newN && rows_[prefix].key == rows[prefix].key) ++prefix;
  std::size_t suffix = 0;
  // The bounds stop the two ends from overlapping. Example: old A A and new A give prefix 1, and
  // the suffix is capped at min(1, 0) = 0.
  while (suffix < oldN - prefix && suffix < newN - prefix &&
         rows_[oldN - 1 - suffix].key == rows[newN - 1 - suffix].key) {
    ++suffix;
  }
  // Rows kept at both ends: repaint those whose content differs.
  std::vector<int> changed;
  // Content is compared before rows_ is edited, because suffix rows move once the middle is
  // replaced.
  for (std::size_t i = 0; i < prefix; ++i) {
    if (!(rows_[i] == rows[i])) changed.push_back(static_cast<int>(i));
  }
  std::vector<std::size_t> changedTail;
  for (std::size_t k = 0; k < suffix; ++k) {
    // The new index is stored: after the edit rows_ holds newN rows, and the suffix sits at its
    // end.
    if (!(rows_[oldN - 1 - k] == rows[newN - 1 - k])) changedTail.push_back(newN - 1 - k);
  }
  // Each begin/end pair must bracket its own edit of rows_ so that attached views stay in step.
  if (oldN - suffix > prefix) {
    beginRemoveRows({}, static_cast<int>(prefix), static_cast<int>(oldN - suffix - 1));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(prefix),
                rows_.begin() + static_cast<std::ptrdiff_t>(oldN - suffix));
    endRemoveRows();
  }
  if (newN - suffix > prefix) {
    beginInsertRows({}, static_cast<int>(prefix), static_cast<int>(newN - suffix - 1));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(prefix),
                 rows.begin() + static_cast<std::ptrdiff_t>(prefix),
                 rows.begin() + static_cast<std::ptrdiff_t>(newN - suffix));
    endInsertRows();
  }
  // Changed rows are copied and reported after the structural edit, so each index refers to the
  // new layout.
  for (int i : changed) {
    rows_[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i)];
    Q_EMIT dataChanged(index(i), index(i));
  }
  for (std::size_t i : changedTail) {
    rows_[i] = rows[i];
    Q_EMIT dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
  }
}

QVariant OrderLinesModel::data(const QModelIndex& index, int role) const {
  // Invalid indices, and indices with a parent, give an empty value.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const auto& r = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole)
    return r.kind == OrderPanelRow::Kind::Guest ? r.text : OrderLinePainter::lineText(r.line);
  // UserRole exposes the row's stable key.
  if (role == Qt::UserRole) return QString::fromStdString(r.key);
  return {};
}

void OrderLinesDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const OrderLinesModel*>(index.model());
  // A model of any other type is not painted.
  if (model == nullptr) return;
  const auto& row = model->rowAt(index.row());
  if (row.kind == OrderPanelRow::Kind::Line) {
    p->fillRect(option.rect, row.held ? QColor::fromRgba(kHeldBackground) : QColor(Qt::white));
    // The height is reduced by one pixel to leave the bottom pixel free for the separator.
    OrderLinePainter::paint(*p, option.rect.adjusted(0, 0, 0, -1), row.line, true);
    // The tag starts at the line's painted height, inside the extra kHeldTagHeight that sizeHint
    // adds for held rows.
    if (row.held) {
      // Held lines say so under the line: they wait for their course to be fired.
      const QRect tag(option.rect.left() + 52, option.rect.top() + OrderLinePainter::height(row.line),
                      option.rect.width() - 60, kHeldTagHeight - 2);
      p->save();
      p->setPen(QColor::fromRgba(kHeldText));
      p->setFont(Theme::font(13, QFont::Bold));
      p->drawText(tag, Qt::AlignLeft | Qt::AlignVCenter,
                  fromStd(courseTypeLabel(row.line.course)) + QStringLiteral(" · HELD"));
      p->restore();
    }
    // A 1 px separator along the row's bottom edge, inset 8 px on each side.
    p->fillRect(QRect(option.rect.left() + 8, option.rect.bottom(), option.rect.width() - 16, 1),
                QColor::fromRgba(Theme::kGrey200));
    return;
  }
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  // The 6 px top inset leaves a gap between a card and the row above it.
  const QRectF card = QRectF(option.rect).adjusted(2, 6, -2, -2);
  QPainterPath path;
  path.addRoundedRect(card, 6, 6);
  p->fillPath(path, row.selected ? Theme::primary() : QColor::fromRgba(kBlueGrey));
  drawGuestIcon(*p, QRectF(card.left() + 6, card.top(), 28, card.height()), row);
  // Text starts after the icon column: 6 px margin, 28 px icon and 4 px gap make 38.
  double x = card.left() + 38;
  if (row.knownCustomer) {
    p->setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c(x + 8, card.center().y());
    p->drawPolyline(QPolygonF{{c.x() - 6, c.y()}, {c.x() - 2, c.y() + 4}, {c.x() + 6, c.y() - 5}});
    x += 20;
  }
  // Whole-table cards have no menu, so their text runs to 8 px from the edge; other cards keep
  // kMenuWidth free for the menu dots.
  const double right = row.wholeTable ? card.right() - 8 : card.right() - kMenuWidth;
  p->setPen(Qt::white);
  p->setFont(Theme::font(13, QFont::DemiBold));
  p->drawText(QRectF(x, card.top(), right - x, card.height()), Qt::AlignLeft | Qt::AlignVCenter,
              QFontMetrics(p->font()).elidedText(row.text, Qt::ElideRight, static_cast<int>(right - x)));
  if (!row.wholeTable) {
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::white);
    const QPointF c(card.right() - kMenuWidth / 2.0, card.center().y());
    // Three dots at -6, 0 and +6 px around the centre of the menu area.
    for (int i = -1; i <= 1; ++i) p->drawEllipse(QPointF(c.x(), c.y() + i * 6), 2.2, 2.2);
  }
  p->restore();
}

QSize OrderLinesDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const OrderLinesModel*>(index.model());
  // The width falls back to 300 while the option has no width yet.
  const int width = option.rect.width() > 0 ? option.rect.width() : 300;
  if (model == nullptr) return {width, kCardHeight};
  const auto& row = model->rowAt(index.row());
  if (row.kind == OrderPanelRow::Kind::Guest) return {width, kCardHeight};
  // This must match paint: the line's height, plus the tag height for held lines.
  return {width, OrderLinePainter::height(row.line) + (row.held ? kHeldTagHeight : 0)};
}

OrderLinesView::OrderLinesView(QWidget* parent) : QListView(parent) {
  setItemDelegate(new OrderLinesDelegate(this));
  // Rows are never selected or edited; taps reach the owner only through rowTapped.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(false);
}

// Emits the same signal a real tap does; pos is relative to the row's top left.
void OrderLinesView::tap(int row, QPoint pos) {
  Q_EMIT rowTapped(row, pos);
}

void OrderLinesView::mousePressEvent(QMouseEvent* event) {
  pressAt_ = event->position().toPoint();
  QListView::mousePressEvent(event);
}

void OrderLinesView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The base class handles the release first; the tap decision comes after it.
  QListView::mouseReleaseEvent(event);
  // A drag that scrolled the list is no tap.
  if ((at - pressAt_).manhattanLength() > kDragSlop) return;
  const QModelIndex index = indexAt(at);
  if (!index.isValid()) return;
  // Example: a release at (100, 250) on a row whose rectangle starts at (0, 200) emits pos (100,
  // 50).
  Q_EMIT rowTapped(index.row(), at - visualRect(index).topLeft());
}

}  // namespace kelvora
