#include "ui/shell/not_available_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/shell/navigator.h"

namespace kelvora {

NotAvailablePage::NotAvailablePage(const QString& pageName, Navigator& navigator, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  auto* title = new QLabel(pageName, this);
  title->setAlignment(Qt::AlignCenter);
  title->setObjectName("notAvailableTitle");
  QFont f = title->font();
  f.setPointSizeF(f.pointSizeF() * 1.6);
  f.setBold(true);
  title->setFont(f);
  auto* text = new QLabel(tr("This page is not available yet."), this);
  text->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  layout->addWidget(text);
  if (navigator.depth() > 0) {
    auto* back = new QPushButton(tr("Back"), this);
    back->setMinimumSize(120, 44);
    connect(back, &QPushButton::clicked, this, [&navigator] { navigator.back(); });
    layout->addWidget(back, 0, Qt::AlignCenter);
  }
  layout->addStretch();
}

}  // namespace kelvora
