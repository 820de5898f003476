#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/models/order_type.h"
#include "core/models/pos_order_model.h"

namespace kelvora {

// One row of the order panel's guest list: a guest's card, or one of the unfired lines under it.
struct OrderPanelRow {
  enum class Kind { Guest, Line };
  Kind kind = Kind::Line;
  std::string key;      // stays the same while the row shows the same guest or line
  std::string guestId;  // the guest of the card, or of the line (empty: an order-level line)
  QString text;         // the card's text
  bool wholeTable = false;
  bool selected = false;
  bool knownCustomer = false;
  OrderType orderType = OrderType::DINE_IN;
  ProductQty line;
  bool held = false;  // a line of a course the order holds back from the fire-all
  bool operator==(const OrderPanelRow&) const = default;
};

// The rows for an order: each guest's card, followed (unless another guest is selected) by its unfired
// lines, last added first; order-level unfired lines come first.
std::vector<OrderPanelRow> orderPanelRows(const PosOrderModel& order,
                                          const std::function<bool(const std::string&)>& knownCustomer = {});

// The guest list as a model. A new order changes only the rows that differ: an added line is one
// inserted row, a changed quantity one repainted row, so an order of 100 lines costs no more to follow
// than one of 3, and the list keeps its scroll position.
class OrderLinesModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit OrderLinesModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void setRows(std::vector<OrderPanelRow> rows);
  const std::vector<OrderPanelRow>& rows() const { return rows_; }
  const OrderPanelRow& rowAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<OrderPanelRow> rows_;
};

// Paints the guest cards and the line tiles (OrderLinePainter).
class OrderLinesDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kCardHeight = 48;
  static constexpr int kMenuWidth = 44;
  static constexpr int kHeldTagHeight = 24;  // under a held line: "MAIN COURSE · HELD"
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The list view that says where in a row a tap landed (the delete icon, the guest menu).
class OrderLinesView : public QListView {
  Q_OBJECT
 public:
  explicit OrderLinesView(QWidget* parent = nullptr);
  // A tap on `row` at `pos` (relative to the row's top left).
  void tap(int row, QPoint pos);

 Q_SIGNALS:
  void rowTapped(int row, QPoint pos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPoint pressAt_;
};

}  // namespace kelvora
