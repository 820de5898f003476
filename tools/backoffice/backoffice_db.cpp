/*
 * Keeps the back office's data in one SQLite file opened by open(), which turns on write-ahead
 * logging, creates the three tables if absent and sets a busy timeout. Every read and write goes
 * through query(), which prepares a statement, binds positional parameters and returns each row as
 * a vector of column texts; exec() is query() with the rows dropped. Accounts and sign-in token
 * digests have tables of their own, while every other record is a JSON body in documents, keyed by
 * kind, account, branch and id and ordered by the seq it first got. begin(), commit() and
 * rollback() wrap several writes in one transaction.
 */
#include "backoffice/backoffice_db.h"

#include <stdexcept>

namespace kelvora::backoffice {

namespace {

// email compares without regard to letter case, so two accounts whose emails differ only in case
// cannot both exist; the UNIQUE clause on documents is the key that put()'s upsert targets.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  phone TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  record TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens(
  token_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);
CREATE TABLE IF NOT EXISTS documents(
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  account_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  id TEXT NOT NULL,
  body TEXT NOT NULL,
  UNIQUE(kind, account_id, branch_id, id));
)sql";

// A statement that finalizes itself.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  // sqlite3_finalize accepts a null statement, so a Statement whose prepare failed still destructs
  // without harm.
  ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

std::expected<std::unique_ptr<BackofficeDb>, std::string> BackofficeDb::open(const std::string& path) {
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed sqlite3_open_v2 may still hand back a handle that holds the reason and must be
    // closed; a null handle means allocation itself failed.
    std::string message = raw ? sqlite3_errmsg(raw) : "out of memory";
    sqlite3_close(raw);
    return std::unexpected("cannot open " + path + ": " + message);
  }
  // Owned from here on, so the early return below closes the connection through the destructor.
  std::unique_ptr<BackofficeDb> db(new BackofficeDb(raw));
  char* error = nullptr;
  const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") + kSchema;
  if (sqlite3_exec(raw, setup.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    return std::unexpected("cannot prepare " + path + ": " + message);
  }
  // A statement that meets a lock held by another connection retries for up to 5000 ms before
  // failing with a busy error, which query() turns into an exception.
  sqlite3_busy_timeout(raw, 5000);
  return db;
}

BackofficeDb::~BackofficeDb() {
  sqlite3_close(db_);
}

// Every column comes back as text: an integer 42 reads as "42" and SQL NULL as an empty string, so
// callers cannot tell NULL from ''. A prepare or step failure throws std::runtime_error with
// SQLite's message, and the Statement finalizes either way.
std::vector<std::vector<std::string>> BackofficeDb::query(const std::string& sql, const std::vector<Param>& params) {
  Statement s;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("SQL error: ") + sqlite3_errmsg(db_));
  }
  // Parameters bind to ?1, ?2, ... in vector order; a variant holding text binds as TEXT, anything
  // else as a 64-bit integer.
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    if (const auto* text = std::get_if<std::string>(&params[i])) {
      // SQLITE_TRANSIENT makes SQLite copy the bytes, so the bound text need not outlive this
      // call.
      sqlite3_bind_text(s.stmt, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_int64(s.stmt, index, std::get<std::int64_t>(params[i]));
    }
  }
  std::vector<std::vector<std::string>> rows;
  for (;;) {
    const int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) throw std::runtime_error(std::string("SQL error: ") + sqlite3_errmsg(db_));
    std::vector<std::string> row;
    const int columns = sqlite3_column_count(s.stmt);
    for (int c = 0; c < columns; ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, c));
      row.emplace_back(text ? text : "");
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Runs a statement for its effect; any rows it yields are discarded and errors still propagate as
// exceptions from query().
void BackofficeDb::exec(const std::string& sql, const std::vector<Param>& params) {
  query(sql, params);
}

// IMMEDIATE takes the write lock at once, so a writer that gets past begin() does not later fail
// to upgrade a read lock.
void BackofficeDb::begin() {
  exec("BEGIN IMMEDIATE");
}
void BackofficeDb::commit() {
  exec("COMMIT");
}
void BackofficeDb::rollback() {
  exec("ROLLBACK");
}

// LIMIT 1 stops at the first row, so the check costs the same however many accounts exist.
bool BackofficeDb::hasAccounts() {
  return !query("SELECT 1 FROM accounts LIMIT 1", {}).empty();
}

// The record object is stored as JSON text; a duplicate id, email in any letter case, or phone
// violates a constraint and throws.
void BackofficeDb::addAccount(const AccountRow& account, const std::string& email, const std::string& phone) {
  exec("INSERT INTO accounts(id, email, phone, password_hash, record) VALUES(?, ?, ?, ?, ?)",
       {account.id, email, phone, account.passwordHash, toJsonText(account.record)});
}

std::optional<AccountRow> BackofficeDb::accountWhere(const std::string& column, const std::string& value) {
  // `column` is one of three fixed names chosen by the callers below, never outside input.
  auto rows = query("SELECT id, password_hash, record FROM accounts WHERE " + column + " = ?", {value});
  // No matching row and a stored record that is not a JSON object both yield nullopt.
  if (rows.empty()) return std::nullopt;
  auto record = parseJson(rows[0][2]);
  if (!record || !record->is_object()) return std::nullopt;
  return AccountRow{rows[0][0], rows[0][1], record->get_object()};
}

std::optional<AccountRow> BackofficeDb::accountById(const std::string& id) {
  return accountWhere("id", id);
}
std::optional<AccountRow> BackofficeDb::accountByEmail(const std::string& email) {
  return accountWhere("email", email);
}
std::optional<AccountRow> BackofficeDb::accountByPhone(const std::string& phone) {
  return accountWhere("phone", phone);
}

// rowid follows insertion here, so ids come back in sign-up order.
std::vector<std::string> BackofficeDb::accountIds() {
  std::vector<std::string> ids;
  for (auto& row : query("SELECT id FROM accounts ORDER BY rowid", {})) ids.push_back(row[0]);
  return ids;
}

void BackofficeDb::addToken(const std::string& tokenHash, const std::string& accountId) {
  exec("INSERT INTO tokens(token_hash, account_id) VALUES(?, ?)", {tokenHash, accountId});
}

// Matches only when the digest is filed under this very account; a digest filed under another
// account counts as absent.
bool BackofficeDb::tokenBelongsTo(const std::string& tokenHash, const std::string& accountId) {
  return !query("SELECT 1 FROM tokens WHERE token_hash = ? AND account_id = ?", {tokenHash, accountId}).empty();
}

void BackofficeDb::put(const std::string& kind, const std::string& account, const std::string& branch,
                       const std::string& id, const json::object& body) {
  // The upsert updates body in the existing row instead of deleting and inserting, which is why
  // seq survives a replace: after A (seq 1) and B (seq 2), putting A again still lists A, B.
  exec(
      "INSERT INTO documents(kind, account_id, branch_id, id, body) VALUES(?, ?, ?, ?, ?) "
      "ON CONFLICT(kind, account_id, branch_id, id) DO UPDATE SET body = excluded.body",
      {kind, account, branch, id, toJsonText(body)});
}

std::optional<json::object> BackofficeDb::get(const std::string& kind, const std::string& account,
                                              const std::string& branch, const std::string& id) {
  auto rows = query("SELECT body FROM documents WHERE kind = ? AND account_id = ? AND branch_id = ? AND id = ?",
                    {kind, account, branch, id});
  if (rows.empty()) return std::nullopt;
  // A stored body that fails to parse or is not an object reads the same as a missing one.
  auto body = parseJson(rows[0][0]);
  if (!body || !body->is_object()) return std::nullopt;
  return body->get_object();
}

std::vector<json::object> BackofficeDb::list(const std::string& kind, const std::string& account,
                                             const std::string& branch) {
  std::vector<json::object> out;
  auto rows = query("SELECT body FROM documents WHERE kind = ? AND account_id = ? AND branch_id = ? ORDER BY seq",
                    {kind, account, branch});
  out.reserve(rows.size());
  for (auto& row : rows) {
    auto body = parseJson(row[0]);
    // Bodies that do not parse to an object are skipped, so the result can be shorter than the row
    // count.
    if (body && body->is_object()) out.push_back(std::move(body->get_object()));
  }
  return out;
}

json::object BackofficeDb::everyDocument() {
  json::object out;
  // Appends a parsed body to the array under its kind, creating the array on first use;
  // unparseable text is dropped, but unlike list() a body that is not an object is kept.
  auto file = [&](const std::string& kind, const std::string& text) {
    auto body = parseJson(text);
    if (!body) return;
    auto& list = out[kind];
    if (!list.is_array()) list = json::array();
    list.get_array().push_back(std::move(*body));
  };
  // Accounts go first under "account"; a document whose kind is also "account" would be appended
  // after them in the same array.
  for (auto& row : query("SELECT record FROM accounts ORDER BY rowid", {})) file("account", row[0]);
  for (auto& row : query("SELECT kind, body FROM documents ORDER BY seq", {})) file(row[0], row[1]);
  return out;
}

std::int64_t BackofficeDb::count(const std::string& kind, const std::string& account, const std::string& branch) {
  auto rows = query("SELECT COUNT(*) FROM documents WHERE kind = ? AND account_id = ? AND branch_id = ?",
                    {kind, account, branch});
  // COUNT(*) always yields one row, read back as decimal text and converted with stoll; the empty
  // check only guards the indexing.
  return rows.empty() ? 0 : std::stoll(rows[0][0]);
}

}  // namespace kelvora::backoffice
