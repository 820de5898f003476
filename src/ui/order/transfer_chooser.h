#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "core/models/pos_order_model.h"
#include "core/order/table_moves.h"

class QCheckBox;

namespace kelvora {

// "Transfer Order", first step: the order's guests and lines, each with a box to tick. A ticked guest
// goes whole (its lines tick with it); paid guests cannot be ticked. "Next" closes it with the choice.
class TransferChooser : public QWidget {
  Q_OBJECT
 public:
  explicit TransferChooser(const PosOrderModel& order, QWidget* parent = nullptr);

  TransferChoice choice() const;
  // The boxes, for tests: a guest's own box, and one per line (unfired first, then fired).
  QCheckBox* guestBox(const std::string& guestId) const;
  QCheckBox* lineBox(const std::string& guestId, const std::string& lineId) const;
  QWidget* nextButton() const { return next_; }

 private:
  struct Row {
    std::string guestId;
    std::string lineId;  // empty: the guest's own box
    QCheckBox* box;
  };
  std::vector<Row> rows_;
  QWidget* next_ = nullptr;
};

// Shows the chooser over `screen`; `answer` gets the choice on "Next", none when it was left.
void showTransferChooser(QWidget* screen, const PosOrderModel& order,
                         std::function<void(std::optional<TransferChoice>)> answer);

}  // namespace kelvora
