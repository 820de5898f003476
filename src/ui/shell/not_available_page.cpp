#include "ui/shell/not_available_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "store/record_store.h"
#include "ui/common/clean_button.h"
#include "ui/common/custom_button.h"
#include "ui/common/theme.h"
#include "ui/common/title_bar.h"
#include "ui/shell/navigator.h"

namespace kelvora {

NotAvailablePage::NotAvailablePage(const QString& pageName, Navigator& navigator, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new TitleBar(pageName, this);
  RecordStore& store = navigator.context().store;
  bar->addTrailingWidget(new CleanButton([&store] { store.erase(); }));
  layout->addWidget(bar);
  layout->addStretch();
  auto* text = new QLabel(tr("This page is not available yet."), this);
  text->setAlignment(Qt::AlignCenter);
  text->setFont(Theme::font(Theme::kTitleTextSize));
  layout->addWidget(text);
  if (navigator.depth() > 0) {
    auto* back = new CustomButton(tr("Back"), true, [&navigator] { navigator.back(); }, this);
    back->setFixedButtonWidth(160);
    layout->addWidget(back, 0, Qt::AlignCenter);
  }
  layout->addStretch();
}

}  // namespace kelvora
