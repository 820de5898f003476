#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <map>
#include <vector>

#include "core/models/order_type.h"
#include "core/observable.h"
#include "core/table/table_status.h"
#include "ui/common/spinning_sync_button.h"
#include "ui/shell/page_context.h"
#include "ui/shell/route_argument.h"

class QHBoxLayout;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;

namespace kelvora {

class BannerButton;
class Chime;
class CountBadge;
class CustomButton;
class DineInManage;
class FloorModel;
class MainDrawer;
class NewOrderPoll;
class OnlineManage;
class OrderPlaceState;
class OrderSection;
struct TableModel;

// The home page: order-type buttons, the section of the selected type (the dine-in floor, take-out,
// delivery, app orders, other), the printer warning, the top bar with the status legend, and the drawer.
class OrderPlaceScreen : public QWidget {
  Q_OBJECT
 public:
  OrderPlaceScreen(PageContext& context, const RouteArgument& argument, QWidget* parent = nullptr);
  ~OrderPlaceScreen() override;

  OrderPlaceState& state() const { return *state_; }
  FloorModel& floor() const { return *floor_; }
  DineInManage* dineIn() const { return dineIn_; }
  // The take-out and delivery sections; for APP_ORDER the accepted orders of the app order section.
  OrderSection* section(OrderType type) const;
  OnlineManage* onlineManage() const { return online_; }
  // The section showing now.
  QWidget* currentSection() const;

  std::vector<CustomButton*> typeButtons() const { return typeButtons_; }
  CustomButton* typeButton(OrderType type) const;
  CustomButton* kotButton() const { return kot_; }
  QWidget* printerWarning() const { return warning_; }
  QAbstractButton* tableGroupButton() const { return tableGroup_; }
  SpinningSyncButton* syncButton() const { return sync_; }
  CustomButton* staffButton() const { return staff_; }
  QMenu* staffMenu() const { return staffMenu_; }
  QAbstractButton* statusChip(TableStatusType status) const;
  BannerButton* menuBanner() const { return banner_; }
  QWidget* body() const { return body_; }
  QWidget* topBar() const { return topBar_; }
  MainDrawer* drawer() const { return drawer_; }
  QAbstractButton* drawerButton() const { return drawerButton_; }
  void openDrawer();
  void closeDrawer();
  bool drawerOpen() const;

  // Asks before removing a table (a long press on its tile).
  void askRemoveTable(int group, const TableModel& table);
  void openAddTableGroup();
  void openAddTable(int group);
  // The once-a-second refresh of the ages; returns how many age lines were marked.
  int refreshAges();

  // The look for new web-app orders while the page shows (null unless --poll-online-orders is set),
  // the App Order button's badge of new orders nobody has looked at, and the poll's quiet error line.
  NewOrderPoll* newOrderPoll() const { return poll_; }
  CountBadge* appOrderBadge() const { return badge_; }
  QLabel* pollError() const { return pollError_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void buildTopBar(QHBoxLayout* bar);
  void refreshTopBar();
  void refreshTypeButtons();
  void refreshSection();
  void refreshChips();
  void refreshMenu();
  void placeOverlays();
  void refreshPollView();
  void refreshPollRunning();
  void refreshBadge();

  PageContext& context_;
  OrderPlaceState* state_ = nullptr;
  FloorModel* floor_ = nullptr;
  QWidget* topBar_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* warning_ = nullptr;
  QHBoxLayout* typeRow_ = nullptr;
  std::vector<CustomButton*> typeButtons_;
  CustomButton* kot_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QStackedWidget* sections_ = nullptr;
  DineInManage* dineIn_ = nullptr;
  std::map<OrderType, OrderSection*> orderSections_;
  OnlineManage* online_ = nullptr;
  bool sectionOpened_ = false;
  QWidget* other_ = nullptr;
  std::map<TableStatusType, QAbstractButton*> chips_;
  QAbstractButton* tableGroup_ = nullptr;
  SpinningSyncButton* sync_ = nullptr;
  CustomButton* staff_ = nullptr;
  QMenu* staffMenu_ = nullptr;
  QAbstractButton* drawerButton_ = nullptr;
  BannerButton* banner_ = nullptr;
  QWidget* inert_ = nullptr;  // over the body while the menu is open
  QWidget* drawerLayer_ = nullptr;
  MainDrawer* drawer_ = nullptr;
  QPoint swipeStart_;
  bool swiping_ = false;
  NewOrderPoll* poll_ = nullptr;
  Chime* chime_ = nullptr;
  CountBadge* badge_ = nullptr;
  QLabel* pollError_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

}  // namespace kelvora
