/*
 * Builds the marketplace provider page: a title bar with a back action, and a fixed-width centred
 * column holding the name form over a vertical list of provider cards. MarketplaceState holds the
 * logic, and its confirm hook shows confirmationAlert on this widget. The screen mirrors the
 * state's provider list in cards_ and keeps it index for index with the list: follow inserts or
 * removes cards at the changed indices and rebuilds them all for any other kind of change. Delete
 * taps resolve the card's current position and pass it to the state, which asks before removing.
 */
#include "ui/screens/marketplace/marketplace_screen.h"

#include <QHBoxLayout>

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "services/marketplace_service.h"
#include "services/service_registry.h"
#include "ui/common/app_form.h"
#include "ui/common/card.h"
#include "ui/common/common_style.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/screens/marketplace/marketplace_state.h"
#include "ui/shell/navigator.h"

namespace kelvora {

// The state is parented to this widget, so it is destroyed with the screen.
MarketplaceScreen::MarketplaceScreen(PageContext& context, QWidget* parent) : QWidget(parent) {
  state_ = new MarketplaceState(
      context.services.get<MarketplaceService>(),
      [this](const QString& question, std::function<void()> onYes) {
        confirmationAlert(this, question, std::move(onYes));
      },
      this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("All Marketplace Providers"), this);
  Navigator* navigator = &context.navigator;
  // Only the navigator pointer is captured, not the whole page context.
  bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  layout->addWidget(bar);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget(scroll);
  auto* centre = new QHBoxLayout(page);
  auto* column = new QWidget(page);
  // The 400 px column sits between two equal stretches added below, which centre it in the scroll
  // area.
  column->setFixedWidth(400);
  auto* rows = new QVBoxLayout(column);
  rows->setContentsMargins(0, 16, 0, 16);
  rows->setSpacing(8);

  form_ = new AppForm(column);
  auto* formRow = new QHBoxLayout(form_);
  formRow->setContentsMargins(0, 0, 0, 0);
  TextFieldOptions o;
  o.decoration = CommonStyle::inputDecoration(QStringLiteral("Write Company Name"));
  // The field uses the same static check that MarketplaceState::add applies, so the form and the
  // state accept the same names.
  o.validator = &MarketplaceState::checkName;
  name_ = new CustomTextFormField(o, form_);
  formRow->addWidget(name_, 1, Qt::AlignTop);
  add_ = new CustomButton(
      QStringLiteral("ADD"), true, [this] { tapAdd(); }, form_);
  formRow->addWidget(add_, 0, Qt::AlignTop);
  form_->setSubmitButton(add_);
  rows->addWidget(form_);

  // list_ holds only provider cards; the closing stretch goes on rows, so a list index equals a
  // card index in insertWidget.
  list_ = new QVBoxLayout();
  list_->setSpacing(8);
  rows->addLayout(list_);
  rows->addStretch(1);
  centre->addStretch(1);
  centre->addWidget(column);
  centre->addStretch(1);
  scroll->setWidget(page);
  layout->addWidget(scroll, 1);

  // The current names are drawn first, and the subscription is made after, so later changes arrive
  // as edits on top of a complete set of cards.
  rebuildCards();
  subscription_ = state_->providers().subscribe([this](const ListChange& change) { follow(change); });
}

void MarketplaceScreen::tapAdd() {
  if (!form_->validate()) return;
  // The field is cleared only when the state took the name, so rejected text stays for correction.
  if (state_->add(name_->text())) name_->clear();
}

QWidget* MarketplaceScreen::makeCard(const std::string& name) {
  auto* card = new Card(Theme::grey200(), this);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 4, 4, 4);
  auto* label = new QLabel(QString::fromStdString(name), card);
  label->setFont(Theme::font(16, QFont::DemiBold));
  label->setObjectName(QStringLiteral("providerName"));
  row->addWidget(label, 1);
  auto* remove = new IconButton(Icons::trash(Theme::error()), {}, card);
  remove->setObjectName(QStringLiteral("deleteButton"));
  // The card's place is looked up at the tap: cards before it may have gone meanwhile.
  remove->setOnTap([this, card] {
    // The position in cards_ equals the provider index, because follow keeps the two lists
    // parallel.
    const auto at = std::find(cards_.begin(), cards_.end(), card);
    if (at != cards_.end()) state_->askRemove(static_cast<std::size_t>(at - cards_.begin()));
  });
  row->addWidget(remove);
  return card;
}

void MarketplaceScreen::follow(const ListChange& change) {
  const auto& names = state_->providers();
  switch (change.kind) {
    case ListChange::Kind::Inserted:
      for (std::size_t i = change.index; i < change.index + change.count; ++i) {
        QWidget* card = makeCard(names[i]);
        // Cards are inserted in increasing index order, so each lands at the same position the
        // name holds in the list.
        list_->insertWidget(static_cast<int>(i), card);
        cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(i), card);
      }
      return;
    case ListChange::Kind::Removed:
      // Each pass removes at the same index, because the cards after it shift down; for example,
      // removing 2 entries at 1 from [A,B,C,D] takes B, then C. The size test stops early if the
      // cards run short.
      for (std::size_t n = 0; n < change.count && change.index < cards_.size(); ++n) {
        QWidget* card = cards_[change.index];
        cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(change.index));
        list_->removeWidget(card);
        // deleteLater waits for the event loop, so a card whose own delete button led to this
        // change is not destroyed while its tap handler is still running.
        card->deleteLater();
      }
      return;
    // Replaced, reset and any other change kind redraw every card from the list.
    default:
      rebuildCards();
  }
}

void MarketplaceScreen::rebuildCards() {
  for (QWidget* card : cards_) {
    list_->removeWidget(card);
    card->deleteLater();
  }
  cards_.clear();
  for (const auto& name : state_->providers()) {
    QWidget* card = makeCard(name);
    list_->addWidget(card);
    cards_.push_back(card);
  }
}

QStringList MarketplaceScreen::cardNames() const {
  QStringList out;
  for (QWidget* card : cards_) {
    // Names are read back from each card's "providerName" label; a card without that label adds
    // nothing.
    if (auto* label = card->findChild<QLabel*>(QStringLiteral("providerName"))) out << label->text();
  }
  return out;
}

}  // namespace kelvora
