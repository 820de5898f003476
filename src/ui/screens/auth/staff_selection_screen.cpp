#include "ui/screens/auth/staff_selection_screen.h"

#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include "services/service_registry.h"
#include "services/staff_service.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/screens/auth/sign_in_parts.h"
#include "ui/shell/navigator.h"

namespace kelvora {

StaffSelectionScreen::StaffSelectionScreen(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(QStringLiteral("Staff Selection"), this);
  Navigator* navigator = &context.navigator;
  if (navigator->depth() > 0) bar->setLeadingAction(Icons::back(), [navigator] { navigator->back(); });
  layout->addWidget(bar);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  list_ = new QVBoxLayout(body);
  status_ = new QLabel(body);
  status_->setAlignment(Qt::AlignHCenter);
  status_->hide();
  list_->addWidget(status_);
  list_->addStretch();
  scroll->setWidget(body);
  layout->addWidget(scroll);
  auto& service = context.services.get<StaffService>();
  subscription_ = service.staffList.subscribe([this](const ListChange&) { rebuild(); });
  rebuild();
}

void StaffSelectionScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) fetch();
}

void StaffSelectionScreen::fetch() {
  if (fetching_) return;
  fetching_ = true;
  status_->setText(tr("Loading staff…"));
  status_->show();
  context_.services.get<StaffService>().getAllStaff().then(
      this, [this](const std::optional<std::vector<StaffModel>>& list) {
        fetching_ = false;
        // A failure keeps the list as it was and says so; leaving and reopening the page tries again.
        status_->setText(list ? QString() : tr("The staff list could not be loaded from the back office."));
        status_->setVisible(!list);
      });
}

QString StaffSelectionScreen::status() const {
  return status_->isHidden() ? QString() : status_->text();
}

void StaffSelectionScreen::rebuild() {
  for (QWidget* c : cards_) c->deleteLater();
  cards_.clear();
  labels_.clear();
  for (const auto& staff : context_.services.get<StaffService>().staffList) {
    auto* card = signin::card(Theme::primary(), this);
    card->setFixedWidth(350);
    auto* cardLayout = new QVBoxLayout(card);
    auto* name =
        signin::label(signin::capitalizeWords(QString::fromStdString(staff.billingUserName)), 20, Qt::white, card);
    cardLayout->addWidget(name);
    labels_.push_back(name);
    list_->insertWidget(list_->count() - 1, card, 0, Qt::AlignHCenter);
    cards_.push_back(card);
  }
}

QStringList StaffSelectionScreen::names() const {
  QStringList out;
  for (auto* l : labels_) out.push_back(l->text());
  return out;
}

}  // namespace kelvora
