#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QRegion>
#include <QTimer>

namespace kelvora {

class StatusTileDelegate;

// A wrapping grid of painted tiles that grows to show all of them (the page scrolls, not the grid). A
// tap opens, a long press asks; a tap on a tile's KOT marker does nothing. refreshAges() repaints only
// the age lines of the tiles that show one.
class TileView : public QListView {
  Q_OBJECT
 public:
  static constexpr int kLongPressMs = 500;

  TileView(StatusTileDelegate* delegate, QWidget* parent = nullptr);

  StatusTileDelegate* tileDelegate() const { return delegate_; }
  void setModel(QAbstractItemModel* model) override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Marks the age line of every tile that shows an age as dirty; returns how many.
  int refreshAges();

 Q_SIGNALS:
  void tileTapped(const QModelIndex& index);
  void tileLongPressed(const QModelIndex& index);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitHeight();
  QMetaObject::Connection rowsIn_, rowsOut_, reset_, layout_;

  StatusTileDelegate* delegate_;
  QTimer longPress_;
  QPersistentModelIndex pressed_;
  QPoint pressPos_;
  bool longPressFired_ = false;
  QRegion pendingAges_;
};

}  // namespace kelvora
