#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace kelvora {

// What the window shows while the stored sign-in state is loaded and the stored register confirmed:
// the terminal's name and a busy bar, nothing that can be tapped. Should that take a while, it says
// what it waits for.
class StartSplash : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kExplainAfterMs = 2000;
  static inline const QString kWaiting = QStringLiteral(
      "Confirming the register with the back office. This can take a moment when the network is "
      "slow.");

  explicit StartSplash(QWidget* parent = nullptr);
  QLabel* statusLabel() const { return status_; }

 private:
  QLabel* status_ = nullptr;
  QTimer explain_;
};

}  // namespace kelvora
