#include "ui/screens/auth/register_selection_screen.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "services/register_service.h"
#include "services/service_registry.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/screens/auth/sign_in_parts.h"

namespace kelvora {

RegisterSelectionScreen::RegisterSelectionScreen(PageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(signin::titleBarWithClean(QStringLiteral("Register Selection"), context, this));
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
  fetch();
}

void RegisterSelectionScreen::fetch() {
  status_->loading();
  // The staff secrets are hashed off the UI thread; the list shows when they are done.
  context_.services.get<RegisterService>().getALlRegister().then(
      this, [this](const std::optional<std::vector<RegisterModel>>& list) {
        if (list) {
          status_->loaded();
          showRegisters(*list);
        } else {
          status_->failed();  // the registers shown so far stay
        }
        Q_EMIT loaded();
      });
}

void RegisterSelectionScreen::showRegisters(std::vector<RegisterModel> registers) {
  for (QWidget* c : cards_) c->deleteLater();
  cards_.clear();
  registers_ = std::move(registers);
  for (std::size_t i = 0; i < registers_.size(); ++i) {
    auto* card = signin::card(Theme::primary(), this, [this, i] { tapCard(static_cast<int>(i)); });
    card->setFixedWidth(350);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->addWidget(signin::label(QString::fromStdString(registers_[i].name), 20, Qt::white, card));
    list_->insertWidget(list_->count() - 1, card, 0, Qt::AlignHCenter);
    cards_.push_back(card);
  }
}

void RegisterSelectionScreen::tapCard(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= registers_.size()) return;
  const RegisterModel reg = registers_[static_cast<std::size_t>(index)];
  auto& service = context_.services.get<RegisterService>();
  confirmationAlert(this,
                    QStringLiteral("Do you really went to select Register (") + QString::fromStdString(reg.name) +
                        QStringLiteral(") ?"),
                    [&service, reg] { service.saveRegister(reg); });
}

}  // namespace kelvora
