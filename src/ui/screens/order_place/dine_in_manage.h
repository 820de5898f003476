#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "core/table/table_status.h"

class QLabel;
class QVBoxLayout;
class QAbstractButton;

namespace kelvora {

class FloorModel;
class ListFilterProxy;
class OrderPlaceState;
class StatusTileDelegate;
class TileView;
struct TableModel;

// One group of the floor: a header "Terrace (6) " that folds the tiles away and back, with a "+" for
// admin staff, and the group's table tiles.
class TableGroupCard : public QWidget {
  Q_OBJECT
 public:
  TableGroupCard(FloorModel& floor, int group, StatusTileDelegate* delegate, bool admin, QWidget* parent = nullptr);

  void setGroupIndex(int group);
  int groupIndex() const { return group_; }
  void setStatusFilter(std::optional<TableStatusType> status);
  void refreshHeader();
  bool isOpen() const { return open_; }
  void toggle();

  TileView* view() const { return view_; }
  ListFilterProxy* proxy() const { return proxy_; }
  QAbstractButton* header() const { return header_; }
  QAbstractButton* addButton() const { return add_; }
  QString headerText() const;

 Q_SIGNALS:
  void tableTapped(const kelvora::TableModel& table);
  void tableLongPressed(const kelvora::TableModel& table);
  void addTablesAsked(int group);

 private:
  FloorModel& floor_;
  int group_;
  bool open_ = true;
  QAbstractButton* header_ = nullptr;
  QAbstractButton* add_ = nullptr;
  ListFilterProxy* proxy_ = nullptr;
  TileView* view_ = nullptr;
};

// The dine-in floor: one card per table group, in order, following the floor plan as it changes.
class DineInManage : public QWidget {
  Q_OBJECT
 public:
  DineInManage(OrderPlaceState& state, FloorModel& floor, std::function<TimePoint()> now, QWidget* parent = nullptr);

  void setStatusFilter(std::optional<TableStatusType> status);
  // Builds the cards again (the staff member's admin access decides the "+" buttons).
  void rebuild();
  bool builtForAdmin() const { return admin_; }
  const std::vector<TableGroupCard*>& cards() const { return cards_; }
  // Repaints the age lines of the visible tiles; returns how many.
  int refreshAges();

 Q_SIGNALS:
  void addTablesAsked(int group);
  void removeTableAsked(int group, const kelvora::TableModel& table);

 private:
  TableGroupCard* makeCard(int group);
  void renumber();

  OrderPlaceState& state_;
  FloorModel& floor_;
  std::function<TimePoint()> now_;
  std::optional<TableStatusType> filter_;
  bool admin_ = false;
  QVBoxLayout* column_ = nullptr;
  QLabel* empty_ = nullptr;
  std::vector<TableGroupCard*> cards_;
};

}  // namespace kelvora
