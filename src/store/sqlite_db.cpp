/*
 * Wraps a SQLite connection, its prepared statements and a write transaction as move-only RAII
 * owners. SqliteDb::open yields the connection, prepare() builds statements against its handle,
 * and each statement is bound, stepped or run, then reset for reuse. SqliteTransaction borrows the
 * connection, opens an immediate transaction at construction and rolls it back on destruction
 * unless commit() ran first.
 */
#include "store/sqlite_db.h"

#include <utility>

namespace kelvora {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
  // A failed prepare leaves stmt_ null; valid() reports it and step() then returns SQLITE_MISUSE
  // without touching SQLite.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
}
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}
SqliteStatement::~SqliteStatement() {
  if (stmt_) sqlite3_finalize(stmt_);
}
SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed text may die as soon as bind
  // returns.
  sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}
SqliteStatement& SqliteStatement::bind(int index, int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}
SqliteStatement& SqliteStatement::bind(int index, double value) {
  sqlite3_bind_double(stmt_, index, value);
  return *this;
}
SqliteStatement& SqliteStatement::bindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}
int SqliteStatement::step() {
  return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE;
}
bool SqliteStatement::run() {
  int rc;
  // Result rows are stepped through and discarded; only the final code decides success.
  while ((rc = step()) == SQLITE_ROW) {
  }
  const bool ok = rc == SQLITE_DONE;
  // Resetting also clears bindings, so each later run needs its parameters bound again.
  reset();
  return ok;
}
void SqliteStatement::reset() {
  if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}
std::string_view SqliteStatement::text(int column) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (p == nullptr) return {};
  // The byte count is read after the text so that it measures the same converted value; the view
  // lives only until the next step, reset or finalize.
  return {p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}
bool SqliteStatement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}
int64_t SqliteStatement::int64(int column) const {
  return sqlite3_column_int64(stmt_, column);
}
double SqliteStatement::real(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::expected<SqliteDb, std::string> SqliteDb::open(const std::string& path, Mode mode) {
  SqliteDb db;
  const int access = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  // FULLMUTEX opens the connection in serialized mode, so its calls may come from several threads.
  const int rc = sqlite3_open_v2(path.c_str(), &db.db_, access | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // On failure the handle may still be set and carry the message; db's destructor closes it when
    // db goes out of scope.
    std::string error = db.db_ ? sqlite3_errmsg(db.db_) : sqlite3_errstr(rc);
    return std::unexpected("cannot open " + path + ": " + error);
  }
  // By default a statement waits up to 5000 ms for another connection's lock; setBusyWait changes
  // this.
  sqlite3_busy_timeout(db.db_, 5000);
  return db;
}
SqliteDb::SqliteDb(SqliteDb&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
  if (this != &other) {
    // close_v2 defers the real close until every statement of the connection is finalized.
    if (db_) sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}
SqliteDb::~SqliteDb() {
  if (db_) sqlite3_close_v2(db_);
}
bool SqliteDb::exec(std::string_view sql) {
  // sqlite3_exec needs a NUL-terminated string, hence the copy.
  return sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}
void SqliteDb::setBusyWait(std::chrono::milliseconds wait) {
  sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}
int64_t SqliteDb::changes() const {
  return sqlite3_changes64(db_);
}
std::string SqliteDb::lastError() const {
  return db_ ? sqlite3_errmsg(db_) : "no database";
}

SqliteTransaction::SqliteTransaction(SqliteDb& db) : db_(db) {
  // IMMEDIATE takes the write lock at the start, so lock contention fails here and began_ stays
  // false.
  began_ = db_.exec("BEGIN IMMEDIATE");
}
SqliteTransaction::~SqliteTransaction() {
  if (began_ && !done_) db_.exec("ROLLBACK");
}
bool SqliteTransaction::commit() {
  if (!began_ || done_) return false;
  // Set before COMMIT so that the destructor never issues a second ROLLBACK.
  done_ = true;
  if (db_.exec("COMMIT")) return true;
  // The message is read before ROLLBACK can replace it.
  error_ = db_.lastError();
  db_.exec("ROLLBACK");
  return false;
}

}  // namespace kelvora
