/*
 * Branch management page: it rebuilds one card per branch, with edit and delete buttons, each time
 * the service's list changes. Edit asks first, then opens /add-branch with the branch's id. Delete
 * asks, and its "Yes" does nothing.
 */
#include "ui/screens/auth/branch_screen.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "services/new_branch_service.h"
#include "services/service_registry.h"
#include "ui/common/card.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/text_label.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/shell/navigator.h"

namespace kelvora {

BranchScreen::BranchScreen(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Branch Manage"), this);
  Navigator* navigator = &context.navigator;
  // Back and Add act on the navigator directly.
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  bar->addTextAction(QStringLiteral("Add New Branch"), Icons::plus(Theme::primary()),
                     [navigator] { navigator->push(QStringLiteral("/add-branch")); });
  layout->addWidget(bar);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  list_ = new QVBoxLayout(body);
  // The stretch stays last; cards are inserted before it, so they stack from the top.
  list_->addStretch();
  scroll->setWidget(body);
  layout->addWidget(scroll);
  // Any change to the list rebuilds every card.
  subscription_ = context.services.get<NewBranchService>().branches.subscribe([this](const ListChange&) { rebuild(); });
  rebuild();
}

void BranchScreen::rebuild() {
  // The cards are removed later rather than at once, so a card whose button led to this rebuild is
  // not destroyed mid-call.
  for (QWidget* c : cards_) c->deleteLater();
  cards_.clear();
  const auto& branches = context_.services.get<NewBranchService>().branches.items();
  for (std::size_t i = 0; i < branches.size(); ++i) {
    auto* card = new Card(Theme::grey200(), this);
    auto* row = new QHBoxLayout(card);
    auto* texts = new QVBoxLayout();
    texts->addWidget(textLabel(QString::fromStdString(branches[i].branchName), 14, Qt::black, card));
    texts->addWidget(textLabel(QString::fromStdString(branches[i].branchAddress), 12, Theme::grey700(), card));
    row->addLayout(texts, 1);
    // The row number is fixed when the card is built; edit checks it against the list again when
    // clicked.
    const int index = static_cast<int>(i);
    row->addWidget(new IconButton(
        Icons::edit(), [this, index] { edit(index); }, card));
    row->addWidget(new IconButton(
        Icons::trash(Theme::error()), [this, index] { remove(index); }, card));
    list_->insertWidget(list_->count() - 1, card);
    cards_.push_back(card);
  }
}

void BranchScreen::edit(int index) {
  const auto& branches = context_.services.get<NewBranchService>().branches;
  if (index < 0 || static_cast<std::size_t>(index) >= branches.size()) return;
  // The id is copied now, so the push opens the branch that was asked about even if the list
  // changes while the question is open.
  const BranchId id{branches[static_cast<std::size_t>(index)].id};
  Navigator* navigator = &context_.navigator;
  confirmationAlert(this, QStringLiteral("Do you went to edit this branch?"),
                    [navigator, id] { navigator->push(QStringLiteral("/add-branch"), id); });
}

// Branches are managed in the back office: confirming changes nothing here.
void BranchScreen::remove(int) {
  confirmationAlert(this, QStringLiteral("Do you went to delete this branch?"), [] {});
}

}  // namespace kelvora
