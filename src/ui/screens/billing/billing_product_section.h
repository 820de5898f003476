#pragma once

#include <QListView>
#include <QWidget>

#include "core/models/product_model.h"
#include "ui/models/observable_list_model.h"

class QLineEdit;

namespace kelvora {

class BillingState;
class IconButton;
class ImageCache;
class ListFilterProxy;
class ProductTileDelegate;
class SpinningSyncButton;

// The product section: the toolbar (filter sheet, order settings, refresh, "Search", "Item Code") over
// the grid of product tiles. The grid is one view over the product list with painted tiles, so a
// keystroke in "Search" refilters rows and repaints only the tiles on screen.
class BillingProductSection : public QWidget {
  Q_OBJECT
 public:
  BillingProductSection(BillingState& state, ImageCache* images, QWidget* parent = nullptr);

  QListView* grid() const { return grid_; }
  ListFilterProxy* proxy() const { return proxy_; }
  ProductTileDelegate* delegate() const { return delegate_; }
  QLineEdit* searchField() const { return search_; }
  QLineEdit* itemCodeField() const { return itemCode_; }
  IconButton* filterButton() const { return filter_; }
  IconButton* settingsButton() const { return settings_; }
  SpinningSyncButton* refreshButton() const { return refresh_; }
  // The product shown at a row of the grid.
  const ProductModel* productAt(const QModelIndex& proxyIndex) const;
  void tapTile(int row);

 Q_SIGNALS:
  void filterSheetAsked();
  void settingsAsked();
  void refreshAsked();

 private:
  void refilter();

  BillingState& state_;
  ObservableListModel<ProductModel>* model_ = nullptr;
  ListFilterProxy* proxy_ = nullptr;
  ProductTileDelegate* delegate_ = nullptr;
  QListView* grid_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLineEdit* itemCode_ = nullptr;
  IconButton* filter_ = nullptr;
  IconButton* settings_ = nullptr;
  SpinningSyncButton* refresh_ = nullptr;
};

}  // namespace kelvora
