/*
 * Table model over one page of a history source. Column 0 holds the eye icon, the next columns
 * come from orderHistoryCells, and the terminal list adds a trailing "Actions" column. setPage,
 * setPageSize and setMatches all end in reload(). reload() clamps the page, maps page rows to
 * source positions through any search matches and reads those orders. It then resets the model and
 * emits pageChanged.
 */
#include "ui/screens/backoffice/order_history_model.h"

#include <QColor>
#include <QIcon>

#include <algorithm>

#include "ui/common/icons.h"
#include "ui/common/theme.h"

namespace kelvora {

OrderHistoryModel::OrderHistoryModel(OrderHistorySource source, QObject* parent)
    : QAbstractTableModel(parent), source_(std::move(source)), headers_(orderHistoryHeaders(source_.withIsComplete)) {
  // Only headers_ gets "Actions", so orderHistoryCells returns one cell fewer than the header
  // count and data() fills that last cell itself.
  if (source_.withIsComplete) headers_.emplace_back("Actions");
  eye_ = Icons::eye(Theme::error());
  // The first page is read during construction, so the view has rows before any call.
  reload();
}

int OrderHistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int OrderHistoryModel::columnCount(const QModelIndex& parent) const {
  // The extra column is the eye icon column, which has no header entry.
  return parent.isValid() ? 0 : static_cast<int>(headers_.size()) + 1;
}

QVariant OrderHistoryModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const int column = index.column();
  // The eye column carries only the icon and no text.
  if (column == 0) {
    if (role == Qt::DecorationRole) return eye_;
    return {};
  }
  // Cells are built again on every data() call rather than cached.
  const auto cells = orderHistoryCells(rows_[row], source_.withIsComplete);
  const auto cell = static_cast<std::size_t>(column - 1);
  if (role == Qt::DisplayRole) {
    if (cell < cells.size()) return QString::fromStdString(cells[cell]);
    return QStringLiteral("⋮");  // "Actions"
  }
  if (role == Qt::TextAlignmentRole) {
    // Cells 5 through 9 are the amount columns and are right-aligned.
    const bool amount = cell >= 5 && cell <= 9;
    return int((amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  // Rows whose order could not be read are drawn in red in every text column.
  if (role == Qt::ForegroundRole && unreadable_[row]) return QColor::fromRgba(Theme::kRed);
  return {};
}

QVariant OrderHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  // Section 0 is the eye column and gets an empty header.
  if (section <= 0 || static_cast<std::size_t>(section) > headers_.size()) return QString();
  return QString::fromStdString(headers_[static_cast<std::size_t>(section - 1)]);
}

std::size_t OrderHistoryModel::total() const {
  return matches_ ? matches_->size() : source_.count();
}

int OrderHistoryModel::pageCount() const {
  const auto n = total();
  // Ceiling division: 23 orders at 10 per page give (23 + 9) / 10 = 3 pages. With no orders there
  // is still one page, so page 0 is always valid.
  return n == 0 ? 1
                : static_cast<int>((n + static_cast<std::size_t>(pageSize_) - 1) / static_cast<std::size_t>(pageSize_));
}

void OrderHistoryModel::setPageSize(int rows) {
  // Clamped to at least 1, so the page count never divides by zero.
  rows = std::max(1, rows);
  if (rows == pageSize_) return;
  // Keep the first shown order on screen.
  const std::size_t first = static_cast<std::size_t>(page_) * static_cast<std::size_t>(pageSize_);
  pageSize_ = rows;
  // Showing page 2 at 10 rows starts at order 20. Switching to 25 rows gives 20 / 25 = page 0,
  // which holds orders 0 to 24, so order 20 stays visible.
  page_ = static_cast<int>(first / static_cast<std::size_t>(pageSize_));
  reload();
}

void OrderHistoryModel::setPage(int page) {
  page = std::clamp(page, 0, pageCount() - 1);
  if (page == page_) return;
  page_ = page;
  reload();
}

void OrderHistoryModel::setMatches(std::optional<std::vector<std::size_t>> matches, bool keepPage) {
  matches_ = std::move(matches);
  if (!keepPage) page_ = 0;
  reload();
}

void OrderHistoryModel::reload() {
  // The total may have shrunk since the page was chosen, for example after a new search or after
  // orders were removed.
  page_ = std::clamp(page_, 0, pageCount() - 1);
  const std::size_t first = static_cast<std::size_t>(page_) * static_cast<std::size_t>(pageSize_);
  const std::size_t last = std::min(total(), first + static_cast<std::size_t>(pageSize_));
  std::vector<std::size_t> positions;
  // With a search, page index i maps to the i-th matched position; without one, it maps to
  // position i itself.
  for (std::size_t i = first; i < last; ++i) positions.push_back(matches_ ? (*matches_)[i] : i);

  const auto taxes = source_.serviceTaxes ? source_.serviceTaxes() : std::vector<ServiceTaxModel>{};
  std::vector<OrderHistoryRow> rows;
  std::vector<bool> unreadable;
  QString problem;
  auto readOne = [&](std::size_t position) {
    auto one = source_.read(position, position + 1);
    if (one && one->size() == 1) {
      rows.push_back(OrderHistoryRow::of(one->front(), taxes, source_.billNumber));
      unreadable.push_back(false);
      return;
    }
    // Shown, not skipped: the row says the order is there but cannot be read.
    OrderHistoryRow row;
    row.billNo = "(unreadable)";
    // orderType carries the read error so the row shows why it failed.
    row.orderType = one ? "" : one.error().message();
    rows.push_back(row);
    unreadable.push_back(true);
    if (problem.isEmpty() && !one) problem = QString::fromStdString(one.error().message());
  };
  // Positions form a run when they are consecutive, which is always the case without a search.
  // Matches {3,4,5} form a run; {3,7} do not.
  const bool contiguous = !positions.empty() && positions.back() - positions.front() + 1 == positions.size();
  if (contiguous) {
    // A run is fetched in one read. A failed or short read falls back to one read per order, so
    // only the bad orders are marked unreadable.
    auto page = source_.read(positions.front(), positions.back() + 1);
    if (page && page->size() == positions.size()) {
      for (const auto& order : *page) {
        rows.push_back(OrderHistoryRow::of(order, taxes, source_.billNumber));
        unreadable.push_back(false);
      }
    } else {
      for (auto p : positions) readOne(p);
    }
  } else if (positions.empty()) {
    // No rows to read: the source is asked all the same, so that one that cannot be read now says so
    // rather than show no orders.
    if (auto none = source_.read(first, first); !none) problem = QString::fromStdString(none.error().message());
  } else {
    for (auto p : positions) readOne(p);
  }

  // Everything is built before the reset, so views never see a half-updated page.
  beginResetModel();
  positions_ = std::move(positions);
  rows_ = std::move(rows);
  unreadable_ = std::move(unreadable);
  problem_ = problem.isEmpty() ? QString() : QStringLiteral("Some orders could not be read: %1").arg(problem);
  endResetModel();
  Q_EMIT pageChanged();
}

}  // namespace kelvora
