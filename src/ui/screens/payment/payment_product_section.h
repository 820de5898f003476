#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QMenu;
class QVBoxLayout;

namespace kelvora {

class AppDialog;
class PaymentState;

// The guest and item pane (250 wide, scrolling): a card per listed guest with its fired lines, the
// split shares under each guest, the "REMOVE SPLIT" chip and the menu of the selected guest. Guests are
// few, so the pane is built anew when the order changes.
class PaymentProductSection : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 250;
  explicit PaymentProductSection(PaymentState& state, QWidget* parent = nullptr);

  // The guest cards in list order, named by the guest's local_id.
  std::vector<QWidget*> guestCards() const;
  QWidget* guestCard(const std::string& guestId) const;
  QWidget* menuButton() const { return menuButton_; }
  QWidget* removeSplitChip() const { return removeSplit_; }
  // The menu of the selected guest, built as the menu button shows it.
  QMenu* buildMenu();
  // "Update Guest Details": the customer dialog for the selected guest; null when it takes no changes.
  AppDialog* openGuestDetails();
  // The texts of the split share cards.
  QStringList shareTexts() const;

 private:
  void rebuild();
  void askSplit();
  PaymentState& state_;
  QVBoxLayout* list_ = nullptr;
  QWidget* menuButton_ = nullptr;
  QWidget* removeSplit_ = nullptr;
};

}  // namespace kelvora
