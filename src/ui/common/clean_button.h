#pragma once

#include <QAbstractButton>
#include <functional>

namespace kelvora {

// The title-bar icon button that clears all stored data after asking "Do you went to clear all data?".
// What clearing means is injected: the shell passes the record store's erase.
class CleanButton : public QAbstractButton {
  Q_OBJECT

 public:
  static inline const QString kQuestion = QStringLiteral("Do you went to clear all data?");

  explicit CleanButton(std::function<void()> onClear, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> onClear_;
};

}  // namespace kelvora
