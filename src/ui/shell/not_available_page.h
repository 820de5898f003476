#pragma once

#include <QWidget>

namespace kelvora {

class Navigator;

// Stands in for a page whose screen is not built yet: its name and a way back.
class NotAvailablePage : public QWidget {
  Q_OBJECT
 public:
  NotAvailablePage(const QString& pageName, Navigator& navigator, QWidget* parent = nullptr);
};

}  // namespace kelvora
