/*
 * Builds the side drawer: a fixed list of navigation entries, a painted tile button for each
 * entry, and the drawer widget. The drawer places the tiles three to a row under the selected
 * branch's name. Each tile calls the drawer's open callback with its route. The branch label
 * follows the branch service's selected branch through a subscription the drawer keeps.
 */
#include "ui/screens/order_place/main_drawer.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/table/table_text.h"
#include "services/new_branch_service.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/screens/sync/sync_button.h"

namespace kelvora {

std::vector<NavData> drawerEntries() {
  // Every icon is white, to stand on the tiles' primary colour.
  const QColor w = Qt::white;
  auto nav = [](const char* title, const char* route, QIcon icon) {
    return NavData{QString::fromLatin1(route), QString::fromLatin1(title), std::move(icon)};
  };
  return {
      nav("Product List", "/manage-product", SyncButton::syncIcon(w)),
      nav("All Order", "/order-list", Icons::menu(w)),
      nav("Ongoing Order", "/ongoing-order-list", Icons::menu(w)),
      nav("Shift Data", "/shift-start", Icons::edit(w)),
      nav("Kitchen Display", "/kot", Icons::print(w)),
      nav("Ticket Group", "/ticket-group-manage", Icons::print(w)),
      nav("Printer Settings", "/printer-manage", Icons::print(w)),
      nav("Customer List", "/customer-list", Icons::menu(w)),
      nav("Download", "/download", SyncButton::syncIcon(w)),
      nav("Branch", "/branch", Icons::menu(w)),
      nav("Marketplace", "/marketplace", Icons::menu(w)),
  };
}

NavigationTile::NavigationTile(NavData data, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), data_(std::move(data)) {
  // The title is capitalised word by word as a std::string, then converted back to QString.
  setText(QString::fromStdString(capitalizeWords(data_.title.toStdString())));
  setCursor(Qt::PointingHandCursor);
  setMinimumSize(110, 90);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The callback is moved into the connection and checked before the call, so a tile given an
  // empty function does nothing when clicked.
  connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}

void NavigationTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // Each tile is inset 3 pixels per side, so neighbouring tiles show a gap. The fill darkens while
  // the button is held down.
  path.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 8, 8);
  p.fillPath(path, isDown() ? Theme::primary().darker(120) : Theme::primary());
  p.setPen(Qt::white);
  p.setFont(Theme::font(16, QFont::DemiBold));
  // The title fills the top half, bottom-aligned, and the 28-pixel icon starts 6 pixels below the
  // middle. For example, on a 100-pixel-high tile the text ends at about 50 and the icon spans 56
  // to 84.
  const QRect textRect = rect().adjusted(8, 10, -8, -height() / 2);
  p.drawText(textRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, text());
  const int icon = 28;
  data_.icon.paint(&p, QRect(width() / 2 - icon / 2, height() / 2 + 6, icon, icon));
}

MainDrawer::MainDrawer(NewBranchService& branches, std::function<void(const QString&)> open, QWidget* parent)
    : QWidget(parent) {
  // A white background that fills itself, so nothing beneath shows through the drawer.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFixedWidth(kWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 24, 16, 16);
  layout->setSpacing(16);
  branch_ = new QLabel(this);
  branch_->setFont(Theme::font(26, QFont::Bold));
  branch_->setWordWrap(true);
  layout->addWidget(branch_);
  auto* grid = new QGridLayout();
  grid->setSpacing(6);
  // i places the tiles in a grid three columns wide. For example, the fifth entry (i = 4) lands in
  // row 1, column 1.
  int i = 0;
  for (auto& entry : drawerEntries()) {
    // The route is copied before entry is moved into the tile, because the lambda still needs it.
    const QString route = entry.route;
    auto* tile = new NavigationTile(
        std::move(entry), [open, route] { open(route); }, this);
    tiles_.push_back(tile);
    grid->addWidget(tile, i / 3, i % 3);
    ++i;
  }
  layout->addLayout(grid);
  layout->addStretch();
  // A null branch clears the label.
  auto show = [this](const NewBranchService::BranchPtr& branch) {
    branch_->setText(branch ? QString::fromStdString(branch->branchName) : QString());
  };
  // Shown once now, then again on each change. The subscription is kept in a member for the
  // drawer's lifetime.
  show(branches.selectedBranch.get());
  branchSubscription_ = branches.selectedBranch.subscribe(show);
}

QString MainDrawer::branchName() const {
  return branch_->text();
}

}  // namespace kelvora
