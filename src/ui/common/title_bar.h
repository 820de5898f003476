#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;

namespace kelvora {

// The white bar at the top of every page: an optional leading widget (back or menu button), the black
// title aligned to the start, and actions at the end (the clean button, text actions).
class TitleBar : public QWidget {
  Q_OBJECT

 public:
  explicit TitleBar(const QString& title = {}, QWidget* parent = nullptr);

  QString title() const;
  void setTitle(const QString& title);
  QLabel* titleLabel() const { return title_; }

  // Replaces the widget before the title (null removes it).
  void setLeadingWidget(QWidget* widget);
  // An icon button before the title, e.g. Icons::back() to go back or Icons::menu() to open the drawer.
  QWidget* setLeadingAction(const QIcon& icon, std::function<void()> onTap);
  // An icon button at the end of the bar.
  QWidget* addIconAction(const QIcon& icon, std::function<void()> onTap);
  // Appends a widget to the actions at the end of the bar; the bar takes ownership.
  void addTrailingWidget(QWidget* widget);
  // A flat text action in the primary colour, its text in capitals, with an optional icon before it.
  QWidget* addTextAction(const QString& text, const QIcon& icon, std::function<void()> onTap);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QHBoxLayout* layout_ = nullptr;
  QHBoxLayout* trailing_ = nullptr;
  QWidget* leading_ = nullptr;
  QLabel* title_ = nullptr;
};

}  // namespace kelvora
