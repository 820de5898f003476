#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <string>

#include "core/observable.h"
#include "ui/models/confirm_choice.h"

namespace kelvora {

class MarketplaceService;

// "All Marketplace Providers" without a widget: the names kept on this terminal, adding one and
// removing one (every entry of that name) after a question.
class MarketplaceState : public QObject {
  Q_OBJECT
 public:
  MarketplaceState(MarketplaceService& service, ConfirmChoice confirm, QObject* parent = nullptr);

  const ObservableList<std::string>& providers() const;
  // "Required" for an empty field; any other text, spaces included, is a name.
  static std::optional<QString> checkName(const QString& text);
  // Adds the name when it passes the check; false otherwise.
  bool add(const QString& name);
  // Asks, then removes every entry of the name at `index`.
  void askRemove(std::size_t index);
  static QString removeQuestion(const QString& name);

 private:
  MarketplaceService& service_;
  ConfirmChoice confirm_;
};

}  // namespace kelvora
