/*
 * Builds InputFilter rules from one predicate each; accepts() lets empty text through, and any
 * text when the filter holds no predicate.
 */
#include "ui/common/input_filter.h"

#include <QRegularExpression>

namespace kelvora {

InputFilter InputFilter::regex(const QString& pattern) {
  // anchoredPattern forces a whole-text match: with pattern \d+ the text "12a" fails though its
  // start matches. An invalid pattern refuses every non-empty text.
  const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
  return InputFilter([re](const QString& text) { return re.isValid() && re.match(text).hasMatch(); });
}

InputFilter InputFilter::digitsOnly() {
  return InputFilter([](const QString& text) {
    for (QChar c : text) {
      // Only ASCII 0 to 9 pass; other Unicode digits are refused.
      if (c < u'0' || c > u'9') return false;
    }
    return true;
  });
}

InputFilter InputFilter::lengthLimit(int maxLength) {
  return InputFilter([maxLength](const QString& text) { return text.size() <= maxLength; });
}

InputFilter InputFilter::validator(std::shared_ptr<QValidator> validator) {
  return InputFilter([validator = std::move(validator)](const QString& text) {
    if (!validator) return true;
    // validate may change its string and position, so it runs on a copy with the cursor at the
    // end.
    QString copy = text;
    int pos = static_cast<int>(copy.size());
    return validator->validate(copy, pos) != QValidator::Invalid;
  });
}

InputFilter InputFilter::custom(std::function<bool(const QString&)> accepts) {
  return InputFilter(std::move(accepts));
}

bool InputFilter::accepts(const QString& text) const {
  return text.isEmpty() || !accepts_ || accepts_(text);
}

}  // namespace kelvora
