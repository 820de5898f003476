/*
 * Holds the logic behind the customer form: field checks, search by phone, reloading the customer
 * list and saving. Each service call goes through futures_.track(...).then(this, ...), and the
 * flags searching_, saving_ and refreshing_ block overlapping calls, each change emitting
 * busyChanged. A search ends in found(), which remembers the picked address, birth date, marriage
 * date and newsletter flag and emits filled; save combines the form texts with those remembered
 * values and emits saved on success. Hooks show toasts and the address picker, and an unset hook
 * is skipped.
 */
#include "ui/order/add_customer_state.h"

#include <QPointer>

#include "core/customer/customer_rules.h"
#include "core/email_address.h"
#include "services/customer_service.h"

namespace kelvora {

namespace {

QString fromStd(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

AddCustomerState::AddCustomerState(CustomerService& customers, QDate today, Hooks hooks, QObject* parent)
    : QObject(parent), service_(customers), today_(today), hooks_(std::move(hooks)) {}

std::optional<QString> AddCustomerState::checkPhone(const QString& text) {
  // Exactly 10 characters, each an ASCII digit: empty text or "98765 43210" (11 characters) fails.
  bool digits = text.size() == 10;
  for (QChar c : text) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (!digits) return QStringLiteral("10 digit required");
  return std::nullopt;
}

std::optional<QString> AddCustomerState::checkName(const QString& text) {
  // Trimmed first, so "  ab " counts 2 characters and fails.
  if (text.trimmed().size() < 3) return QStringLiteral("Minimum 3 chars required");
  return std::nullopt;
}

std::optional<QString> AddCustomerState::checkEmail(const QString& text) {
  // Email is optional: empty text passes, anything else must pass isValidEmail.
  if (!text.isEmpty() && !isValidEmail(text.toStdString())) return QStringLiteral("Valid email required");
  return std::nullopt;
}

void AddCustomerState::setBirthDate(QDate day) {
  // An invalid date is ignored and the earlier birth date kept.
  if (!day.isValid()) return;
  birth_ = CustomerDate::localDay(day.year(), day.month(), day.day());
}

QString AddCustomerState::birthDateText() const {
  return fromStd(monthDayText(birth_));
}

void AddCustomerState::setSearching(bool on) {
  searching_ = on;
  Q_EMIT busyChanged();
}

void AddCustomerState::setSaving(bool on) {
  saving_ = on;
  Q_EMIT busyChanged();
}

void AddCustomerState::search(const QString& phone) {
  // searching_ stays true until found() runs or the search fails, including while the address
  // picker is open.
  if (searching_ || saving_) return;
  setSearching(true);
  futures_.track(service_.customerByContactNo(phone.toStdString()))
      .then(this, [this](const CustomerResult<std::optional<NewCustomerModel>>& result) {
        if (!result) {
          setSearching(false);
          if (hooks_.toast) hooks_.toast(fromStd(result.error().message));
          return;
        }
        if (!*result) {
          setSearching(false);
          if (hooks_.toast) hooks_.toast(kNotFound);
          return;
        }
        const NewCustomerModel customer = **result;
        // Without addresses or without a picker hook, the form is filled at once with no address.
        if (customer.userAddress.empty() || !hooks_.pickAddress) {
          found(customer, std::nullopt);
          return;
        }
        // The search stays busy while the picker is open, so a second search cannot open another.
        QPointer<AddCustomerState> self(this);
        hooks_.pickAddress(customer, [self, customer](std::optional<std::size_t> index) {
          // If the picker is dismissed the index is nullopt and found() fills everything but the
          // address.
          if (self) self->found(customer, index);
        });
      });
}

void AddCustomerState::found(const NewCustomerModel& customer, std::optional<std::size_t> addressIndex) {
  Fill fill;
  // Cleared first so a previous search's address cannot lend its id to this one.
  pickedAddress_.reset();
  // An out-of-range index is treated like no pick.
  if (addressIndex && *addressIndex < customer.userAddress.size()) {
    const CustomerAddressModel& a = customer.userAddress[*addressIndex];
    pickedAddress_ = a;
    CustomerFormTexts texts;
    texts.address = fromStd(a.addressDetails);
    texts.city = fromStd(a.addressCity);
    texts.state = fromStd(a.addressState);
    fill.address = texts;
  }
  fill.name = fromStd(customer.userName);
  fill.email = fromStd(customer.userEmail.value_or(""));
  fill.loyalty = customer.userLoyalityPoints ? QString::number(*customer.userLoyalityPoints) : QString();
  // Up to 15 significant digits: 12.5 gives "12.5" and 100 gives "100".
  fill.wallet = customer.walletBalance ? QString::number(*customer.walletBalance, 'g', 15) : QString();
  // These have no form field and are carried over into customerFrom when saving.
  newsletter_ = customer.userSubscribedToNewsLetter;
  marriage_ = customer.dateOfMarriage;
  birth_ = customer.dateOfBirth;
  fill.birthDate = birthDateText();
  setSearching(false);
  Q_EMIT filled(fill);
}

void AddCustomerState::refresh() {
  // Only a second refresh is blocked; refreshing may run alongside a search or save.
  if (refreshing_) return;
  refreshing_ = true;
  Q_EMIT busyChanged();
  futures_.track(service_.getAndSetCustomerList())
      .then(this, [this](const CustomerResult<std::vector<NewCustomerModel>>& result) {
        refreshing_ = false;
        Q_EMIT busyChanged();
        if (!result && hooks_.toast) hooks_.toast(fromStd(result.error().message));
      });
}

NewCustomerModel AddCustomerState::customerFrom(const CustomerFormTexts& t) const {
  NewCustomerModel c;
  c.userName = t.name.toStdString();
  c.userPhoneNumber = t.phone.toStdString();
  bool ok = false;
  // Trimmed then parsed; empty or unparsable text leaves the value unset, and "12.5" fails
  // toLongLong so loyalty stays unset.
  const double wallet = t.wallet.trimmed().toDouble(&ok);
  if (ok) c.walletBalance = wallet;
  const qlonglong loyalty = t.loyalty.trimmed().toLongLong(&ok);
  if (ok) c.userLoyalityPoints = loyalty;
  if (!t.email.isEmpty()) c.userEmail = t.email.toStdString();
  c.dateOfBirth = birth_;
  c.dateOfMarriage = marriage_;
  c.userSubscribedToNewsLetter = newsletter_;
  // The address is sent only when its text is non-empty; a city or state alone is dropped.
  if (!t.address.isEmpty()) {
    CustomerAddressModel a;
    a.addressDetails = t.address.toStdString();
    a.addressCity = t.city.toStdString();
    a.addressState = t.state.toStdString();
    // A picked address that was edited afterwards is a new address, not the registered one.
    if (pickedAddress_ && pickedAddress_->addressDetails == a.addressDetails &&
        pickedAddress_->addressCity == a.addressCity && pickedAddress_->addressState == a.addressState) {
      // The registered id is kept only when all three texts match the picked address exactly.
      a.id = pickedAddress_->id;
    }
    c.userAddress.push_back(std::move(a));
  }
  return c;
}

void AddCustomerState::save(const CustomerFormTexts& texts) {
  if (searching_ || saving_) return;
  setSaving(true);
  futures_.track(service_.addCustomer(customerFrom(texts)))
      .then(this, [this](const CustomerResult<CustomerSaved>& result) {
        // Saving is cleared before either outcome so the buttons come back even on failure.
        setSaving(false);
        if (!result) {
          if (hooks_.toast) hooks_.toast(fromStd(result.error().message));
          return;
        }
        // An address failure still counts as a save: it is toasted and saved is emitted anyway.
        if (result->addressFailure && hooks_.toast) hooks_.toast(fromStd(result->addressFailure->message));
        Q_EMIT saved(result->customer);
      });
}

}  // namespace kelvora
