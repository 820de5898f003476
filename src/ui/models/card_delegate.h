#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class QAbstractItemModel;
class QListView;

namespace kelvora {

// Paints a row as a plain rounded card: the title (TitleRole) over an optional subtitle
// (SubtitleRole), in the sizes and colours of the sign-in lists. A card narrower than the view is
// centred in its row. One delegate serves a whole list; nothing is a widget.
class CardDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  struct Look {
    QColor background;
    QColor titleColor = Qt::black;
    int titlePixelSize = 20;
    QColor subtitleColor = Qt::black;
    int subtitlePixelSize = 14;
    int width = 0;  // 0: the view's width
  };

  explicit CardDelegate(Look look, QObject* parent = nullptr);

  // Where the card of a row whose item rectangle is `itemRect` is painted.
  QRect cardRect(const QRect& itemRect) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Rows painted so far (tests check that a change repaints only what changed).
  long long paintCount() const { return paintCount_; }

 private:
  int textWidth(const QRect& card) const;
  Look look_;
  QFont titleFont_;
  QFont subtitleFont_;
  mutable long long paintCount_ = 0;
};

// A vertical list of cards over `model` painted by `delegate` (which the view takes): no frame, no
// selection, scrolled by pixel. Taps arrive as the view's clicked().
QListView* cardListView(QAbstractItemModel* model, CardDelegate* delegate, QWidget* parent);

}  // namespace kelvora
