#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QRegion>

#include <string>

namespace kelvora {

class KotCardDelegate;

// The KOT cards side by side in one row that scrolls sideways (and down, for a long card). A tap on a
// line asks for its kitchen state, a tap on "COMPLETE" completes; a drag scrolls and taps nothing.
// refreshAges() repaints only the age texts of the cards on screen.
class KotCardView : public QListView {
  Q_OBJECT
 public:
  explicit KotCardView(KotCardDelegate* delegate, QWidget* parent = nullptr);

  KotCardDelegate* cardDelegate() const { return delegate_; }
  // Marks the age text of every card on screen as dirty; returns how many.
  int refreshAges();
  // Where a line or the button of the card of `kotId` is, in viewport coordinates (for tests).
  QRect lineRect(const QModelIndex& index, const std::string& lineId);
  QRect completeRect(const QModelIndex& index);

 Q_SIGNALS:
  void lineTapped(const QString& kotId, const QString& lineId, const QPoint& globalPos);
  void completeTapped(const QString& kotId);

 protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  KotCardDelegate* delegate_;
  QPersistentModelIndex pressed_;
  QPoint pressPos_;
  QRegion pendingAges_;
};

}  // namespace kelvora
