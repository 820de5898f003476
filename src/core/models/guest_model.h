#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json.h"
#include "core/models/card_payment_model.h"
#include "core/models/credit_payment_model.h"
#include "core/models/kot_notes_model.h"
#include "core/models/payment_online_model.h"
#include "core/models/product_qty.h"
#include "core/read_error.h"

namespace kelvora {

// A guest at a table, or the whole table; holds its lines and its tenders.
struct GuestModel {
  std::string localId;
  std::string name;
  std::string contactNo;
  std::vector<ProductQty> pds;       // added, not yet fired
  std::vector<ProductQty> firedPds;  // sent to the kitchen, merged; what the guest is billed for
  TimePoint createdAt;
  KotNotesModel kotNotes;
  bool isWholeTable = false;
  std::optional<double> cash;
  double loyalty = 0;
  double wallet = 0;
  std::optional<CardPaymentModel> cardPayment;
  std::optional<PaymentOnlineModel> onlinePayment;
  std::optional<CreditPaymentModel> credit;
  bool isPaid = false;
  bool isSplit = false;
  bool isPrint = false;
  std::optional<std::string> customerId;

  // Replaceable fields; an absent member keeps the current value. For the tenders and the customer,
  // an engaged member holding none clears the value.
  struct Changes {
    std::optional<std::vector<ProductQty>> pds{};
    std::optional<std::vector<ProductQty>> firedPds{};
    std::optional<std::string> name{};
    std::optional<std::string> contactNo{};
    std::optional<KotNotesModel> kotNotes{};
    std::optional<double> loyalty{};
    std::optional<double> wallet{};
    std::optional<bool> isPaid{};
    std::optional<std::optional<CardPaymentModel>> cardPayment{};
    std::optional<std::optional<double>> cash{};
    std::optional<std::optional<CreditPaymentModel>> credit{};
    std::optional<std::optional<std::string>> customerId{};
    std::optional<std::optional<PaymentOnlineModel>> onlinePayment{};
  };
  GuestModel copyWith(Changes changes) const&;
  GuestModel copyWith(Changes changes) &&;

  static GuestModel create(std::string name, TimePoint now, bool isWholeTable = false);

  static ReadResult<GuestModel> fromMap(const json::object& map);
  json::object toMap() const;

  bool operator==(const GuestModel&) const = default;
};

inline constexpr const char* kWholeTableName = "Whole Table";

}  // namespace kelvora
