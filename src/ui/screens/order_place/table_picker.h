#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "core/models/table_model.h"

class QLabel;

namespace kelvora {

class FloorModel;
class ServiceRegistry;
class TableGroupCard;

// The dine-in floor as a picker: the same group cards and table tiles as the home page, showing only
// the tables `canPick` allows; a tap on one closes the dialog with that table.
class TablePicker : public QWidget {
  Q_OBJECT
 public:
  TablePicker(ServiceRegistry& services, const QString& title, std::function<bool(const TableModel&)> canPick,
              QWidget* parent = nullptr);

  const std::vector<TableGroupCard*>& cards() const { return cards_; }
  // Shown when no table can be chosen.
  QLabel* emptyNote() const { return empty_; }
  int choosableCount() const;

 Q_SIGNALS:
  void picked(const kelvora::TableModel& table);

 private:
  FloorModel* floor_ = nullptr;
  std::function<bool(const TableModel&)> canPick_;
  std::vector<TableGroupCard*> cards_;
  QLabel* empty_ = nullptr;
};

// Shows the picker over `screen`; `answer` gets the chosen table as the floor holds it then, or none
// when the dialog was left.
void showTablePicker(QWidget* screen, ServiceRegistry& services, const QString& title,
                     std::function<bool(const TableModel&)> canPick,
                     std::function<void(std::optional<TableModel>)> answer);

}  // namespace kelvora
