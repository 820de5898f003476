#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/history/order_history_row.h"
#include "core/models/pos_order_model.h"
#include "core/read_error.h"

namespace kelvora {

// Where a history table reads its orders: how many there are and a range [first, last) of them. A year
// of orders is never read at once: the table holds one page, the search and the export walk the
// orders a chunk at a time.
struct OrderHistorySource {
  std::function<std::size_t()> count;
  std::function<ReadResult<std::vector<PosOrderModel>>(std::size_t first, std::size_t last)> read;
  // Where the orders are stored as texts: reads first..last, leaving as none those whose text the
  // filter passes over. A search uses it to skip the orders that cannot match.
  using TextFilter = std::function<bool(std::string_view text)>;
  std::function<ReadResult<std::vector<std::optional<PosOrderModel>>>(std::size_t first, std::size_t last,
                                                                      const TextFilter& wanted)>
      readWhere;
  std::function<std::vector<ServiceTaxModel>()> serviceTaxes;
  BillNumberOf billNumber = BillNumberOf::LocalId;
  bool withIsComplete = false;  // the terminal's own list adds "Is Complete" and "Actions"
};

// One page of a history table: the eye column, the order columns, and on the terminal's own list
// "Is Complete" and "Actions". It holds the rows of the page only; the positions of the orders that
// match a search are kept as numbers.
class OrderHistoryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit OrderHistoryModel(OrderHistorySource source, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const OrderHistorySource& source() const { return source_; }
  // Rows per page (10 at first) and the page shown, from 0.
  int pageSize() const { return pageSize_; }
  void setPageSize(int rows);
  int page() const { return page_; }
  int pageCount() const;
  void setPage(int page);
  // Orders the table pages through: all of them, or those the search matched.
  std::size_t total() const;
  // The positions (in the source) of the rows shown, and their texts.
  const std::vector<std::size_t>& shownPositions() const { return positions_; }
  const std::vector<OrderHistoryRow>& shownRows() const { return rows_; }
  // Positions matched by the search; none while no search applies.
  const std::optional<std::vector<std::size_t>>& matches() const { return matches_; }
  // A new search starts on the first page; the same search run again (the orders changed) keeps the page.
  void setMatches(std::optional<std::vector<std::size_t>> matches, bool keepPage = false);
  // Why some rows of the page could not be read (names the order's key); empty when all could.
  const QString& readProblem() const { return problem_; }

  // Reads the page again (the source changed).
  void reload();

 Q_SIGNALS:
  void pageChanged();

 private:
  OrderHistorySource source_;
  int pageSize_ = 10;
  int page_ = 0;
  std::optional<std::vector<std::size_t>> matches_;
  std::vector<std::size_t> positions_;
  std::vector<OrderHistoryRow> rows_;
  std::vector<bool> unreadable_;
  QString problem_;
  std::vector<std::string> headers_;
  QIcon eye_;
};

}  // namespace kelvora
