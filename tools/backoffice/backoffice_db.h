#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/json.h"

namespace kelvora::backoffice {

// One signed-up account of the back office (the client user).
struct AccountRow {
  std::string id;
  std::string passwordHash;
  json::object record;
};

// The stand-in's SQLite file: accounts, sign-in tokens, and every other record as a JSON document
// filed under a kind, an account and a branch. Not thread-safe; the server serialises access.
class BackofficeDb {
 public:
  using Param = std::variant<std::string, std::int64_t>;

  static std::expected<std::unique_ptr<BackofficeDb>, std::string> open(const std::string& path);
  ~BackofficeDb();
  BackofficeDb(const BackofficeDb&) = delete;
  BackofficeDb& operator=(const BackofficeDb&) = delete;

  bool hasAccounts();
  void addAccount(const AccountRow& account, const std::string& email, const std::string& phone);
  std::optional<AccountRow> accountById(const std::string& id);
  std::optional<AccountRow> accountByEmail(const std::string& email);
  std::optional<AccountRow> accountByPhone(const std::string& phone);
  std::vector<std::string> accountIds();

  void addToken(const std::string& tokenHash, const std::string& accountId);
  bool tokenBelongsTo(const std::string& tokenHash, const std::string& accountId);

  // Insert or replace one document; a replaced document keeps its place in the list order.
  void put(const std::string& kind, const std::string& account, const std::string& branch, const std::string& id,
           const json::object& body);
  std::optional<json::object> get(const std::string& kind, const std::string& account, const std::string& branch,
                                  const std::string& id);
  std::vector<json::object> list(const std::string& kind, const std::string& account, const std::string& branch);
  std::int64_t count(const std::string& kind, const std::string& account, const std::string& branch);
  // Every document and account record, by kind ("account" for the accounts), in the order filed.
  json::object everyDocument();

  void begin();
  void commit();
  void rollback();

 private:
  explicit BackofficeDb(sqlite3* db) : db_(db) {}
  void exec(const std::string& sql, const std::vector<Param>& params = {});
  std::vector<std::vector<std::string>> query(const std::string& sql, const std::vector<Param>& params);
  std::optional<AccountRow> accountWhere(const std::string& column, const std::string& value);

  sqlite3* db_;
};

}  // namespace kelvora::backoffice
