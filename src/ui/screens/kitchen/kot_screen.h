#pragma once

#include <QAbstractButton>
#include <QSortFilterProxyModel>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/models/kot_process_type.h"
#include "core/observable.h"
#include "ui/models/observable_list_model.h"
#include "ui/screens/kitchen/kot_state.h"
#include "ui/shell/page_context.h"

class QLabel;
class QLineEdit;
class QMenu;

namespace kelvora {

class CustomButton;
class KotCardView;

// Keeps the cards the KOT screen's state shows; filters again only when told the filter changed.
class KotCardFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  KotCardFilter(const KotScreenState& state, QObject* parent = nullptr);
  void refilter();
  int filterRuns() const { return runs_; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  const KotScreenState& state_;
  int runs_ = 0;
};

// "/kot": the kitchen's working view. The title bar holds the type filter buttons (or the search
// field) and the search button; the body the open KOTs as painted cards in one sideways row.
class KotScreen : public QWidget {
  Q_OBJECT
 public:
  explicit KotScreen(PageContext& context, QWidget* parent = nullptr);

  KotScreenState& state() const { return *state_; }
  KotCardView* view() const { return view_; }
  KotCardFilter* filter() const { return filter_; }
  const std::vector<CustomButton*>& filterButtons() const { return typeButtons_; }
  QLineEdit* searchField() const { return search_; }
  QAbstractButton* searchButton() const { return searchButton_; }
  QLabel* emptyText() const { return empty_; }
  // The state menu of a line ("COOKING", "READY"), opened at `globalPos`.
  QMenu* openLineMenu(const QString& kotId, const QString& lineId, const QPoint& globalPos);

 private:
  void showFilter();
  void updateEmpty();

  PageContext& context_;
  KotScreenState* state_ = nullptr;
  ObservableListModel<KotCardPtr>* model_ = nullptr;
  KotCardFilter* filter_ = nullptr;
  KotCardView* view_ = nullptr;
  std::vector<CustomButton*> typeButtons_;
  QWidget* typeRow_ = nullptr;
  QLineEdit* search_ = nullptr;
  QAbstractButton* searchButton_ = nullptr;
  QLabel* empty_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

}  // namespace kelvora
