#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ui/common/common_style.h"
#include "ui/common/input_filter.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kelvora {

// What the on-screen keyboard should offer; it does not restrict input (filters do).
enum class KeyboardType { Text, Number, Decimal, Phone, Email, Multiline };

// Returns the message to show under the field, or nullopt when the text is fine.
using FieldValidator = std::function<std::optional<QString>(const QString&)>;

struct TextFieldOptions {
  InputDecoration decoration;
  QString initialValue;
  KeyboardType keyboardType = KeyboardType::Text;
  std::vector<InputFilter> inputFilters;
  FieldValidator validator;
  std::function<void(const QString&)> onChanged;    // every edit by the user
  std::function<void(const QString&)> onSubmitted;  // Return in a one-line field
  bool obscureText = false;                         // password: the text is hidden
  bool obscureToggle = false;                       // eye icon at the end switches hidden and shown
  bool enabled = true;
  int minLines = 1;
  int maxLines = 1;      // more than one: a multi-line field growing from minLines to maxLines
  bool compact = false;  // height fixed at 35
};

// A text field in the common look, with its error message under it. Validation runs only when asked
// (validate(), usually through AppForm on the form's main button); the message then stays until the next
// validation or reset. A field that validates keeps a line free for its message, so that nothing moves
// under the finger when one appears. The whole widget is at least a finger tall (compact fields get the
// room around their box), and a tap anywhere on it puts the cursor in the field. Return in a one-line
// field submits the enclosing AppForm.
class CustomTextFormField : public QWidget {
  Q_OBJECT

 public:
  explicit CustomTextFormField(TextFieldOptions options, QWidget* parent = nullptr);
  explicit CustomTextFormField(const InputDecoration& decoration, QWidget* parent = nullptr);

  QString text() const;
  // Sets the text as a program would: no onChanged, no filters, error kept.
  void setText(const QString& text);
  void clear() { setText({}); }

  // Runs the validator, shows or clears the message, and says whether the text passed.
  bool validate();
  // Back to the initial value, without a message.
  void reset();
  std::optional<QString> errorText() const { return error_; }
  void setErrorText(const std::optional<QString>& error);

  bool isObscured() const { return obscured_; }
  void setObscured(bool obscured);
  bool isFloatingLabel() const;

  void setDecoration(const InputDecoration& decoration);
  const InputDecoration& decoration() const { return options_.decoration; }
  void setValidator(FieldValidator validator);
  // Keeps the message line's height while no message shows (on by default for a field with a validator).
  void setReserveMessageLine(bool reserve);
  bool reservesMessageLine() const { return reserveMessageLine_; }
  // The grey box the field is drawn in (the visual size), inside the widget (the tappable size).
  QWidget* box() const { return box_; }
  void setOnChanged(std::function<void(const QString&)> onChanged) { options_.onChanged = std::move(onChanged); }
  void setOnSubmitted(std::function<void(const QString&)> onSubmitted) {
    options_.onSubmitted = std::move(onSubmitted);
  }
  void setInputFilters(std::vector<InputFilter> filters);

  // The editor inside: a QLineEdit for one line, a QPlainTextEdit for several.
  QWidget* editor() const;
  QLineEdit* lineEdit() const { return line_; }
  QPlainTextEdit* textEdit() const { return multi_; }
  QAbstractButton* visibilityToggle() const { return toggle_; }
  QLabel* errorLabel() const { return errorLabel_; }

 Q_SIGNALS:
  void textChanged(const QString& text);
  void submitted(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void build();
  void applyDecoration();
  void updateBoxMargins();
  void updateMultiLineHeight();
  bool acceptsAll(const QString& text) const;
  void onUserEdit(const QString& text);

  TextFieldOptions options_;
  std::optional<QString> error_;
  bool obscured_ = false;
  bool settingText_ = false;
  bool reserveMessageLine_ = false;
  QString lastAccepted_;
  QWidget* box_ = nullptr;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  QLabel* prefixIcon_ = nullptr;
  QLabel* prefix_ = nullptr;
  QLabel* suffixIcon_ = nullptr;
  QAbstractButton* toggle_ = nullptr;
  QLabel* errorLabel_ = nullptr;
};

}  // namespace kelvora
