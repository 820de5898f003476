// Table records, the status of an order and its colour, and the texts the floor and the tickets show.
#include <gtest/gtest.h>

#include <chrono>

#include "core/json.h"
#include "core/models/table_model.h"
#include "core/table/table_status.h"
#include "core/table/table_text.h"

namespace kelvora {
namespace {

using namespace std::chrono;

// The stored text must come back unchanged through fromMap, toMap and writeJsonText, so key order
// and the writing of a null dbId or orderId as JSON null are part of the stored shape; a null
// orderId reads as a table that is not linked.
TEST(TableRecords, ReadAndWriteTheStoredShape) {
  const auto text =
      R"({"dbId":null,"id":"g1","name":"Terrace","tables":[{"id":"t1","name":"1","orderId":null},{"id":"t2","name":"2","orderId":"o-9"}]})";
  const auto group = TableGroupModel::fromMap(parseJson(text)->get_object());
  ASSERT_TRUE(group) << group.error().message();
  EXPECT_FALSE(group->dbId);
  ASSERT_EQ(group->tables.size(), 2u);
  EXPECT_FALSE(group->tables[0].isLinked());
  EXPECT_EQ(group->tables[1].orderId, "o-9");
  EXPECT_EQ(*writeJsonText(group->toMap()), text);
  // Clearing the link with copyWith(std::nullopt) keeps the orderId key and writes it as null
  // rather than dropping it.
  EXPECT_EQ(group->tables[1].copyWith(std::nullopt).toMap().at("orderId"), json::value(nullptr));
  // A dbId is kept as it was read.
  auto withDb = parseJson(R"({"dbId":"db-4","id":"g","name":"Hall","tables":[]})")->get_object();
  EXPECT_EQ(TableGroupModel::fromMap(withDb)->dbId, "db-4");
}

// A group or table without an id gets a fresh 36-character id, distinct from the others, while a
// missing or wrongly typed key fails the whole read with a message that names that key.
TEST(TableRecords, MissingIdsAreGivenNewOnesAndBadMapsNameTheKey) {
  const auto group = TableGroupModel::fromMap(parseJson(R"({"name":"Hall","tables":[{"name":"1"}]})")->get_object());
  ASSERT_TRUE(group);
  EXPECT_EQ(group->id.size(), 36u);
  EXPECT_EQ(group->tables[0].id.size(), 36u);
  EXPECT_NE(group->id, group->tables[0].id);
  // Each case breaks one key: a missing name, a missing tables array, a table without a name, a
  // numeric orderId and a numeric id, which fails instead of being replaced like a missing one.
  struct Case {
    const char* text;
    const char* key;
  } cases[] = {
      {R"({"id":"g","tables":[]})", "name"},
      {R"({"id":"g","name":"Hall"})", "tables"},
      {R"({"id":"g","name":"Hall","tables":[{"id":"t"}]})", "name"},
      {R"({"id":"g","name":"Hall","tables":[{"id":"t","name":"1","orderId":4}]})", "orderId"},
      {R"({"id":7,"name":"Hall","tables":[]})", "id"},
  };
  for (const auto& c : cases) {
    const auto read = TableGroupModel::fromMap(parseJson(c.text)->get_object());
    ASSERT_FALSE(read) << c.text;
    // Only a substring search, so the message may word the error freely as long as the key appears
    // in it.
    EXPECT_NE(read.error().message().find(c.key), std::string::npos) << read.error().message();
  }
}

// No order means BLANK, a new order RUNNING, a kotTime KOT, and a printBillTime PRINT_BILL whether
// or not kotTime is still set.
TEST(TableStatus, FollowsTheOrderAndHasItsColour) {
  auto order = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, system_clock::now());
  EXPECT_EQ(orderStatus(nullptr), TableStatusType::BLANK);
  EXPECT_EQ(orderStatus(&order), TableStatusType::RUNNING);
  order.kotTime = system_clock::now();
  EXPECT_EQ(orderStatus(&order), TableStatusType::KOT);
  order.printBillTime = system_clock::now();
  EXPECT_EQ(orderStatus(&order), TableStatusType::PRINT_BILL);
  order.kotTime.reset();
  EXPECT_EQ(orderStatus(&order), TableStatusType::PRINT_BILL);
  EXPECT_EQ(getTableStatusColor(TableStatusType::BLANK), 0xFF37474Fu);
  EXPECT_EQ(getTableStatusColor(TableStatusType::RUNNING), 0xFF2E7D32u);
  EXPECT_EQ(getTableStatusColor(TableStatusType::KOT), 0xFFEF6C00u);
  EXPECT_EQ(getTableStatusColor(TableStatusType::PRINT_BILL), 0xFF1565C0u);
  // A value outside the enum does not fail; it falls back to 0xFFFFFFFF.
  EXPECT_EQ(getTableStatusColor(static_cast<TableStatusType>(9)), 0xFFFFFFFFu);
  // No order gives the same colour as BLANK.
  EXPECT_EQ(tableStatusColorByOrder(nullptr), 0xFF37474Fu);
  // The text carries the enum's type name before the value name.
  EXPECT_EQ(tableStatusText(TableStatusType::PRINT_BILL), "TableStatusType.PRINT_BILL");
}

// Each word gets its first letter upper-cased and the rest lower-cased, spacing is kept as given,
// and accented letters such as é change case too.
TEST(TableTexts, CapitalizeWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"DINE IN", "Dine In"},
      {"ground floor 4", "Ground Floor 4"},
      {"", ""},
      {"a  b", "A  B"},
      {" x", " X"},
      {"éTAGE un", "Étage Un"},
      {"mIXed", "Mixed"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(capitalizeWords(in), out) << in;
}

// Under 45 s reads "now"; from 45 s each unit rounds to the nearest whole count, so 89 s is "1m"
// and 90 s "2m"; the span from a unit's switch-over up to 1.5 of it reads "~1", as 45 to 89
// minutes give "~1h"; a time in the future also reads "now".
TEST(TableTexts, ShortRelativeAge) {
  const auto now = system_clock::now();
  const std::pair<seconds, const char*> cases[] = {
      {seconds(0), "now"},      {seconds(44), "now"},     {seconds(45), "1m"},     {seconds(89), "1m"},
      {seconds(90), "2m"},      {minutes(12), "12m"},     {minutes(44), "44m"},    {minutes(45), "~1h"},
      {minutes(89), "~1h"},     {minutes(90), "2h"},      {hours(5), "5h"},        {hours(23), "23h"},
      {hours(24), "~1d"},       {hours(47), "~1d"},       {hours(48), "2d"},       {hours(24 * 29), "29d"},
      {hours(24 * 30), "~1mo"}, {hours(24 * 59), "~1mo"}, {hours(24 * 60), "2mo"}, {hours(24 * 364), "12mo"},
      {hours(24 * 365), "~1y"}, {hours(24 * 729), "~1y"}, {hours(24 * 730), "2y"}, {seconds(-30), "now"},
  };
  for (const auto& [elapsed, text] : cases) {
    EXPECT_EQ(shortRelativeAge(now - elapsed, now), text) << elapsed.count() << " s";
  }
}

// A seated order is named by its group and table, each trimmed, with the group capitalized;
// without a place the capitalized order type is used instead.
TEST(TableTexts, TableNameByOrder) {
  const auto now = system_clock::now();
  const auto dineIn = PosOrderModel::createWithWholeTable("S1", OrderType::DINE_IN, now);
  const auto delivery = PosOrderModel::createWithWholeTable("S2", OrderType::DELIVERY, now);
  const auto takeOut = PosOrderModel::createWithWholeTable("S3", OrderType::TAKE_OUT, now);
  const TableAndGroupModel place{TableGroupModel{std::nullopt, "g", "ground floor", {}},
                                 TableModel{"t", "4", dineIn.localId}};
  EXPECT_EQ(tableNameByOrder(dineIn, place), "Ground Floor 4");
  EXPECT_EQ(tableNameByOrder(dineIn, std::nullopt), "Dine In");  // its table was removed
  EXPECT_EQ(tableNameByOrder(delivery, std::nullopt), "Delivery");
  EXPECT_EQ(tableNameByOrder(takeOut, std::nullopt), "Take Out");
  // The padded table has no orderId, so the name does not depend on the table being linked to this
  // order.
  const TableAndGroupModel padded{TableGroupModel{std::nullopt, "g", " terrace", {}}, TableModel{"t", "2 ", {}}};
  EXPECT_EQ(tableNameByOrder(dineIn, padded), "Terrace 2");
}

}  // namespace
}  // namespace kelvora
