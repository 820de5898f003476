/*
 * Builds a text field from a grey FieldBox that paints the fill, border, label and hint underneath
 * a transparent editor, which is a QLineEdit when maxLines is 1 and a QPlainTextEdit otherwise.
 * Filters are enforced on every edit: in the one-line editor by a QValidator, in the multi-line
 * editor by restoring lastAccepted_. User edits pass through onUserEdit, while setText raises
 * settingText_ so that filters and onChanged are skipped but textChanged is still emitted. Whether
 * the label floats (text present or editor focused) drives both the row margins and what FieldBox
 * paints, so edits and focus changes must call updateBoxMargins and then repaint the box.
 */
#include "ui/common/custom_text_form_field.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/common/icon_button.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"

namespace kelvora {
namespace {

constexpr int kIconSize = 24;
constexpr int kLabelTop = 6;       // where the floated label sits
constexpr int kTopWithLabel = 24;  // room above the text for the floated label
constexpr int kBottomWithLabel = 12;
constexpr int kVerticalNoLabel = 18;
// A compact (35 high) field keeps a thin band at its top for the floated label.
constexpr int kCompactLabelTop = 1;
constexpr int kCompactTopWithLabel = 12;

// The grey box of the field: paints the fill, the red border while an error shows, and the label (in place
// of the text while the field is empty and unfocused, floated above the text otherwise) and the hint.
class FieldBox : public QWidget {
 public:
  FieldBox(CustomTextFormField* field, QWidget* parent) : QWidget(parent), field_(field) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = CommonStyle::fillColor();
    if (!isEnabled()) fill = QColor::fromRgba(Theme::kGrey100);
    // The border appears only while an error message is set; otherwise only the rounded fill is
    // drawn, inset half a pixel so a 1 px pen lands on whole pixels.
    p.setPen(field_->errorText() ? QPen(CommonStyle::errorColor(), 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::kCardRadius, Theme::kCardRadius);

    QWidget* editor = field_->editor();
    const InputDecoration& d = field_->decoration();
    const QRect textArea = editor->geometry();
    QColor ink = CommonStyle::labelColor();
    if (!isEnabled()) ink = QColor(0x9E, 0x9E, 0x9E);
    p.setPen(ink);
    const bool floating = field_->isFloatingLabel();
    // Compact is judged from the painted height, which build() fixes at kCompactHeight for compact
    // fields.
    const bool compact = height() <= CommonStyle::kCompactHeight;
    const bool empty = field_->text().isEmpty();
    if (!d.labelText.isEmpty()) {
      if (!floating) {
        p.setFont(CommonStyle::labelFont());
        // In a compact field the resting label sits in the middle of the box, over the label band too.
        const QRect area = compact ? QRect(textArea.left(), 0, textArea.width(), height()) : textArea;
        p.drawText(area.adjusted(inset(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, d.labelText);
      } else {
        // The label stays readable above the typed value, in a compact field too.
        p.setFont(CommonStyle::labelFont(CommonStyle::kFloatingLabelTextSize));
        const int x = prefixStart();
        const int top = compact ? kCompactLabelTop : kLabelTop;
        // The floated label gets a band of 13 px in a compact field (1 to 14) and 18 px otherwise
        // (6 to 24), ending where the row's top margin lets the text begin.
        const int bottom = compact ? kCompactTopWithLabel + 2 : kTopWithLabel;
        p.drawText(QRect(x, top, width() - x - CommonStyle::kContentPadding, bottom - top),
                   Qt::AlignLeft | Qt::AlignTop, d.labelText);
      }
    }
    // The hint shows only while the field is empty, and never over a resting label: with a label
    // it appears only once the label has floated, for example when the empty field takes focus.
    const bool hintVisible = !d.hintText.isEmpty() && empty && (d.labelText.isEmpty() || floating);
    if (hintVisible) {
      p.setFont(CommonStyle::labelFont());
      p.drawText(textArea.adjusted(inset(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, d.hintText);
    }
  }

 private:
  // The label starts where the input content starts (after a prefix icon), as the text does.
  int prefixStart() const {
    int x = CommonStyle::kContentPadding;
    // The offset matches the prefix icon's 24 px width plus the row's 8 px spacing.
    if (!field_->decoration().prefixIcon.isNull()) x += kIconSize + 8;
    return x;
  }
  // Text inside the editors starts a little right of their left edge.
  int inset() const { return field_->lineEdit() != nullptr ? 2 : 4; }

  CustomTextFormField* field_;
};

// Turns the field's filters into a QLineEdit validator, so that a refused keystroke never reaches the text.
class FilterValidator : public QValidator {
 public:
  FilterValidator(std::function<bool(const QString&)> accepts, QObject* parent)
      : QValidator(parent), accepts_(std::move(accepts)) {}
  // The whole proposed text is judged, so a paste or insertion anywhere is refused as one unit;
  // Intermediate is never returned.
  State validate(QString& input, int&) const override { return accepts_(input) ? Acceptable : Invalid; }

 private:
  std::function<bool(const QString&)> accepts_;
};

// Only a hint to the input method; Text yields no hint at all.
Qt::InputMethodHints hintsFor(KeyboardType type) {
  switch (type) {
    case KeyboardType::Number:
      return Qt::ImhDigitsOnly;
    case KeyboardType::Decimal:
      return Qt::ImhFormattedNumbersOnly;
    case KeyboardType::Phone:
      return Qt::ImhDialableCharactersOnly;
    case KeyboardType::Email:
      return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
    case KeyboardType::Multiline:
      return Qt::ImhMultiLine;
    case KeyboardType::Text:
      break;
  }
  return Qt::ImhNone;
}

QPixmap iconPixmap(const QIcon& icon) {
  return icon.pixmap(kIconSize, kIconSize);
}

}  // namespace

CustomTextFormField::CustomTextFormField(TextFieldOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  build();
}

CustomTextFormField::CustomTextFormField(const InputDecoration& decoration, QWidget* parent) : QWidget(parent) {
  options_.decoration = decoration;
  build();
}

void CustomTextFormField::build() {
  // Clamps the line counts: minLines 0 becomes 1, and minLines 3 with maxLines 1 raises maxLines
  // to 3, which then makes the field multi-line.
  options_.minLines = std::max(1, options_.minLines);
  options_.maxLines = std::max(options_.minLines, options_.maxLines);
  const bool multiLine = options_.maxLines > 1;

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(4);
  box_ = new FieldBox(this, this);
  outer->addWidget(box_);
  errorLabel_ = new QLabel(this);
  errorLabel_->setObjectName(QStringLiteral("error"));
  errorLabel_->setFont(CommonStyle::errorFont());
  errorLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(CommonStyle::errorColor().name()));
  errorLabel_->setContentsMargins(CommonStyle::kContentPadding / 2, 0, 0, 0);
  errorLabel_->setWordWrap(true);
  errorLabel_->setTextFormat(Qt::PlainText);
  errorLabel_->hide();
  outer->addWidget(errorLabel_);

  auto* row = new QHBoxLayout(box_);
  row->setSpacing(8);
  prefixIcon_ = new QLabel(box_);
  prefix_ = new QLabel(box_);
  prefix_->setFont(CommonStyle::inputFont());
  prefix_->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
  row->addWidget(prefixIcon_);
  row->addWidget(prefix_);

  // Transparent editors: the box paints the fill, the label and the hint beneath them.
  const QString editorSheet =
      QStringLiteral("background: transparent; border: none; color: black; selection-background-color: %1;")
          .arg(Theme::primary().name());
  if (multiLine) {
    multi_ = new QPlainTextEdit(box_);
    multi_->setFrameShape(QFrame::NoFrame);
    multi_->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(editorSheet));
    multi_->setFont(CommonStyle::inputFont());
    multi_->setTabChangesFocus(true);
    multi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    multi_->document()->setDocumentMargin(2);
    multi_->setInputMethodHints(hintsFor(options_.keyboardType));
    multi_->setPlainText(options_.initialValue);
    lastAccepted_ = options_.initialValue;
    connect(multi_, &QPlainTextEdit::textChanged, this, [this] {
      // The edited text is read before the re-entry check, but is only used when the change came
      // from the user.
      const QString now = multi_->toPlainText();
      // Set while setText or the revert below replaces the text, so those replacements are neither
      // filtered nor reported as user edits.
      if (settingText_) return;
      if (!acceptsAll(now)) {
        // A refused edit (typed or pasted) leaves the text as it was.
        const int grown = static_cast<int>(now.size() - lastAccepted_.size());
        const int position =
            std::clamp(multi_->textCursor().position() - grown, 0, static_cast<int>(lastAccepted_.size()));
        settingText_ = true;
        multi_->setPlainText(lastAccepted_);
        settingText_ = false;
        QTextCursor cursor = multi_->textCursor();
        cursor.setPosition(position);
        multi_->setTextCursor(cursor);
        return;
      }
      lastAccepted_ = now;
      onUserEdit(now);
    });
    // Lines grow with the text and with wrapping when the field narrows.
    connect(multi_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &CustomTextFormField::updateMultiLineHeight);
    multi_->installEventFilter(this);
    row->addWidget(multi_, 1);
    // Sets the starting height once, since documentSizeChanged has not fired yet for the initial
    // text.
    updateMultiLineHeight();
  } else {
    line_ = new QLineEdit(box_);
    line_->setFrame(false);
    line_->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(editorSheet));
    line_->setFont(CommonStyle::inputFont());
    line_->setInputMethodHints(hintsFor(options_.keyboardType));
    line_->setText(options_.initialValue);
    // The validator is parented to the line edit, which therefore owns it; it asks acceptsAll, so
    // later setInputFilters calls take effect on the next keystroke.
    line_->setValidator(new FilterValidator([this](const QString& t) { return acceptsAll(t); }, line_));
    // textEdited fires only for user input, so onChanged runs for typing and pasting but not for
    // setText.
    connect(line_, &QLineEdit::textEdited, this, [this](const QString& t) { onUserEdit(t); });
    connect(line_, &QLineEdit::textChanged, this, [this](const QString& t) {
      // Programmatic changes emit textChanged here; user edits already emit it through onUserEdit,
      // so each change is signalled once.
      if (settingText_) Q_EMIT textChanged(t);
      box_->update();
    });
    connect(line_, &QLineEdit::returnPressed, this, [this] {
      const QString t = line_->text();
      // The callback runs before the signal, with the text as it is at the moment Return is
      // pressed.
      if (options_.onSubmitted) options_.onSubmitted(t);
      Q_EMIT submitted(t);
    });
    line_->installEventFilter(this);
    row->addWidget(line_, 1);
  }
  // Focus given to the field is passed on to the editor, which is also the widget the focus-event
  // filter watches.
  setFocusProxy(editor());

  suffixIcon_ = new QLabel(box_);
  row->addWidget(suffixIcon_);
  // The initial echo mode is set here, and setObscured at the end of build applies it again along
  // with the toggle's icon and name.
  if (options_.obscureText || options_.obscureToggle) {
    obscured_ = options_.obscureText;
    if (line_ != nullptr) line_->setEchoMode(obscured_ ? QLineEdit::Password : QLineEdit::Normal);
  }
  if (options_.obscureToggle && line_ != nullptr) {
    // Only one-line fields get the toggle, because a QPlainTextEdit has no password echo mode.
    toggle_ = new IconButton(QIcon(), {}, box_);
    toggle_->setObjectName(QStringLiteral("visibilityToggle"));
    connect(toggle_, &QAbstractButton::clicked, this, [this] { setObscured(!obscured_); });
    // Laid over the right padding rather than in the row, so that its 44 px touch area does not make the
    // field taller than its neighbours.
    box_->installEventFilter(this);
  }
  if (options_.compact) box_->setFixedHeight(CommonStyle::kCompactHeight);
  // The height comes from the content and is never stretched by the layout.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setEnabled(options_.enabled);
  applyDecoration();
  // Called last so that the toggle, which exists only after the steps above, gets its first icon
  // and accessible name.
  setObscured(obscured_);
}

QWidget* CustomTextFormField::editor() const {
  if (line_ != nullptr) return line_;
  return multi_;
}

QString CustomTextFormField::text() const {
  return line_ != nullptr ? line_->text() : multi_->toPlainText();
}

void CustomTextFormField::setText(const QString& text) {
  // While the flag is set the one-line editor's validator still runs, but the multi-line filter
  // check and onChanged are skipped.
  settingText_ = true;
  if (line_ != nullptr) {
    line_->setText(text);
  } else {
    multi_->setPlainText(text);
    // Keeps the multi-line revert baseline in step, so a later refused edit restores this text
    // rather than an older one.
    lastAccepted_ = text;
    Q_EMIT textChanged(text);
  }
  settingText_ = false;
  // A set or cleared text can make the label float or rest, so the margins are recomputed before
  // the repaint.
  updateBoxMargins();
  box_->update();
}

bool CustomTextFormField::validate() {
  // With no validator the message is cleared and the field passes.
  setErrorText(options_.validator ? options_.validator(text()) : std::nullopt);
  return !error_.has_value();
}

void CustomTextFormField::reset() {
  // setText runs first and the message is cleared afterwards, because setText leaves any error in
  // place.
  setText(options_.initialValue);
  setErrorText(std::nullopt);
}

void CustomTextFormField::setErrorText(const std::optional<QString>& error) {
  error_ = error;
  errorLabel_->setText(error.value_or(QString()));
  errorLabel_->setVisible(error.has_value());
  box_->update();
}

void CustomTextFormField::setObscured(bool obscured) {
  obscured_ = obscured;
  if (line_ != nullptr) line_->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
  if (toggle_ != nullptr) {
    // An open eye while the text is hidden, a crossed-out eye while it is shown.
    toggle_->setIcon(obscured ? Icons::eye() : Icons::eyeOff());
    toggle_->setAccessibleName(obscured ? QStringLiteral("Show password") : QStringLiteral("Hide password"));
  }
}

bool CustomTextFormField::isFloatingLabel() const {
  QWidget* e = editor();
  // The editor is checked for null because painting or margin updates can run before build has
  // created it.
  return !text().isEmpty() || (e != nullptr && e->hasFocus());
}

void CustomTextFormField::setDecoration(const InputDecoration& decoration) {
  options_.decoration = decoration;
  applyDecoration();
}

void CustomTextFormField::setInputFilters(std::vector<InputFilter> filters) {
  // Only stored: the current text is not rechecked against the new filters.
  options_.inputFilters = std::move(filters);
}

void CustomTextFormField::applyDecoration() {
  const InputDecoration& d = options_.decoration;
  prefixIcon_->setPixmap(d.prefixIcon.isNull() ? QPixmap() : iconPixmap(d.prefixIcon));
  prefixIcon_->setVisible(!d.prefixIcon.isNull());
  prefix_->setText(d.prefix);
  suffixIcon_->setPixmap(d.suffixIcon.isNull() ? QPixmap() : iconPixmap(d.suffixIcon));
  suffixIcon_->setVisible(!d.suffixIcon.isNull());
  // Screen readers get the label, or the hint when the field has no label.
  editor()->setAccessibleName(d.labelText.isEmpty() ? d.hintText : d.labelText);
  updateBoxMargins();
  box_->update();
}

void CustomTextFormField::updateBoxMargins() {
  const InputDecoration& d = options_.decoration;
  const bool floating = isFloatingLabel();
  // The prefix text belongs to the typed value; it shows only once the label has made room for it.
  prefix_->setVisible(!d.prefix.isEmpty() && floating);
  // Leaves room on the right for the toggle's touch area plus 8 px, since the toggle sits over the
  // padding instead of in the row.
  const int right = toggle_ != nullptr ? Theme::kMinTouchSize + 8 : CommonStyle::kContentPadding;
  auto* row = static_cast<QHBoxLayout*>(box_->layout());
  if (options_.compact) {
    // A compact field without a label uses no vertical margin, so the editor fills the fixed 35 px
    // box.
    row->setContentsMargins(CommonStyle::kContentPadding, d.labelText.isEmpty() ? 0 : kCompactTopWithLabel, right, 0);
  } else if (!d.labelText.isEmpty()) {
    row->setContentsMargins(CommonStyle::kContentPadding, kTopWithLabel, right, kBottomWithLabel);
  } else {
    row->setContentsMargins(CommonStyle::kContentPadding, kVerticalNoLabel, right, kVerticalNoLabel);
  }
}

void CustomTextFormField::updateMultiLineHeight() {
  if (multi_ == nullptr) return;
  const QFontMetrics fm(multi_->font());
  // The plain-text layout measures the document in lines.
  const int lines =
      std::clamp(static_cast<int>(multi_->document()->size().height()), options_.minLines, options_.maxLines);
  // The height is the visible lines at the font's line spacing plus the 2 px document margin on
  // each side and 2 px more.
  multi_->setFixedHeight(lines * fm.lineSpacing() + 2 * static_cast<int>(multi_->document()->documentMargin()) + 2);
  // The scroll bar appears only once the text has more lines than the height can show.
  multi_->setVerticalScrollBarPolicy(static_cast<int>(multi_->document()->size().height()) > options_.maxLines
                                         ? Qt::ScrollBarAsNeeded
                                         : Qt::ScrollBarAlwaysOff);
}

bool CustomTextFormField::acceptsAll(const QString& text) const {
  // An empty filter list accepts any text.
  return std::all_of(options_.inputFilters.begin(), options_.inputFilters.end(),
                     [&text](const InputFilter& f) { return f.accepts(text); });
}

void CustomTextFormField::onUserEdit(const QString& text) {
  updateBoxMargins();
  box_->update();
  if (options_.onChanged) options_.onChanged(text);
  Q_EMIT textChanged(text);
}

bool CustomTextFormField::eventFilter(QObject* watched, QEvent* event) {
  // The box only carries this filter when a toggle exists; each resize pins the toggle 6 px from
  // the right edge and centres it vertically.
  if (watched == box_ && event->type() == QEvent::Resize && toggle_ != nullptr) {
    toggle_->move(box_->width() - toggle_->width() - 6, (box_->height() - toggle_->height()) / 2);
  }
  // Focus flips the floating label for an empty field, so the margins, the prefix's visibility and
  // the painted label all need refreshing.
  if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    updateBoxMargins();
    box_->update();
  }
  return QWidget::eventFilter(watched, event);
}

void CustomTextFormField::changeEvent(QEvent* event) {
  // FieldBox picks its fill and label colour from the enabled state, so it is repainted when that
  // state changes.
  if (event->type() == QEvent::EnabledChange) box_->update();
  QWidget::changeEvent(event);
}

}  // namespace kelvora
