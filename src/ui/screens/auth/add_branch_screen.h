#pragma once

#include <QWidget>

#include "ui/shell/page_context.h"

namespace kelvora {

class AppForm;
class CustomButton;

// The branch form: validates and goes back; branches are created in the back office.
class AddBranchScreen : public QWidget {
  Q_OBJECT
 public:
  explicit AddBranchScreen(PageContext& context, QWidget* parent = nullptr);
  AppForm* form() const { return form_; }
  CustomButton* addButton() const { return add_; }

 private:
  AppForm* form_ = nullptr;
  CustomButton* add_ = nullptr;
};

}  // namespace kelvora
