#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/observable.h"

class QLabel;

namespace kelvora {

class NewBranchService;

// One entry of the side drawer; never stored.
struct NavData {
  QString route;
  QString title;
  QIcon icon;
};

// The drawer's entries, in display order.
std::vector<NavData> drawerEntries();

// A primary-colour tile with its title (capitalised word by word) and its icon below, in white.
class NavigationTile : public QAbstractButton {
  Q_OBJECT
 public:
  NavigationTile(NavData data, std::function<void()> onTap, QWidget* parent = nullptr);
  const NavData& navData() const { return data_; }
  QSize sizeHint() const override { return {130, 100}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  NavData data_;
};

// The side drawer: the selected branch's name, then the navigation tiles three to a row. A tap opens the
// entry's page; the drawer stays open underneath.
class MainDrawer : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 460;

  MainDrawer(NewBranchService& branches, std::function<void(const QString& route)> open, QWidget* parent = nullptr);

  QString branchName() const;
  const std::vector<NavigationTile*>& tiles() const { return tiles_; }

 private:
  QLabel* branch_ = nullptr;
  std::vector<NavigationTile*> tiles_;
  Subscription branchSubscription_;
};

}  // namespace kelvora
