#pragma once

#include <QString>
#include <QValidator>
#include <functional>
#include <memory>

namespace kelvora {

// A rule every edit of a text field must keep: an edit whose result the rule refuses is rejected and the
// field keeps its previous text. Empty text is always allowed, so that a field can be cleared.
class InputFilter {
 public:
  // The whole text must match the pattern, e.g. "^\\d+\\.?\\d{0,2}" for money with two decimals.
  static InputFilter regex(const QString& pattern);
  static InputFilter digitsOnly();
  static InputFilter lengthLimit(int maxLength);
  // A QValidator's verdict: Invalid rejects, Intermediate and Acceptable allow.
  static InputFilter validator(std::shared_ptr<QValidator> validator);
  static InputFilter custom(std::function<bool(const QString&)> accepts);

  bool accepts(const QString& text) const;

 private:
  explicit InputFilter(std::function<bool(const QString&)> accepts) : accepts_(std::move(accepts)) {}
  std::function<bool(const QString&)> accepts_;
};

}  // namespace kelvora
