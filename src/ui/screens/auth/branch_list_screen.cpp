#include "ui/screens/auth/branch_list_screen.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "services/new_branch_service.h"
#include "services/service_registry.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/screens/auth/sign_in_parts.h"

namespace kelvora {

BranchListScreen::BranchListScreen(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(signin::titleBarWithClean(QStringLiteral("Select Branch"), context, this));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  list_ = new QVBoxLayout(body);
  status_ = new signin::FetchStatus(
      kFetchFailed, [this] { fetch(); }, body);
  list_->addWidget(status_);
  list_->addStretch();
  scroll->setWidget(body);
  layout->addWidget(scroll);

  auto& service = context.services.get<NewBranchService>();
  subscription_ = service.branches.subscribe([this](const ListChange&) { rebuild(); });
  rebuild();
  fetch();
}

void BranchListScreen::fetch() {
  status_->loading();
  context_.services.get<NewBranchService>().getAndSetAllBranch().then(
      this, [this](const std::optional<std::vector<BranchModel>>& list) {
        // A failed fetch keeps the list shown so far and says so.
        if (list) {
          status_->loaded();
        } else {
          status_->failed();
        }
        Q_EMIT fetched(list.has_value());
      });
}

void BranchListScreen::rebuild() {
  for (QWidget* c : cards_) c->deleteLater();
  cards_.clear();
  const auto& branches = context_.services.get<NewBranchService>().branches.items();
  for (std::size_t i = 0; i < branches.size(); ++i) {
    auto* card = signin::card(Theme::grey200(), this, [this, i] { tapCard(static_cast<int>(i)); });
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(signin::label(QString::fromStdString(branches[i].branchName), 22, Qt::black, card));
    cardLayout->addWidget(signin::label(QString::fromStdString(branches[i].branchAddress), 14, Qt::black, card));
    list_->insertWidget(list_->count() - 1, card);
    cards_.push_back(card);
  }
}

void BranchListScreen::tapCard(int index) {
  auto& service = context_.services.get<NewBranchService>();
  if (index < 0 || static_cast<std::size_t>(index) >= service.branches.size()) return;
  const BranchModel branch = service.branches[static_cast<std::size_t>(index)];
  confirmationAlert(
      this, QStringLiteral("Do you went to select ") + QString::fromStdString(branch.branchName) + QStringLiteral("?"),
      [&service, branch] { service.setBranch(branch); });
}

}  // namespace kelvora
