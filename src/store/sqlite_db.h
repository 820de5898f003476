#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kelvora {

// Thin RAII wrappers over the SQLite C API; every value reaches SQL through a bound parameter.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(sqlite3* db, std::string_view sql);
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  bool valid() const { return stmt_ != nullptr; }
  SqliteStatement& bind(int index, std::string_view text);
  SqliteStatement& bind(int index, int64_t value);
  SqliteStatement& bind(int index, double value);
  SqliteStatement& bindNull(int index);

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  // Runs to completion; true when it finished without error.
  bool run();
  void reset();

  std::string_view text(int column) const;
  bool isNull(int column) const;
  int64_t int64(int column) const;
  double real(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteDb {
 public:
  enum class Mode { ReadWrite, ReadOnly };
  // ReadWrite creates the file when it is missing; ReadOnly never writes to it.
  static std::expected<SqliteDb, std::string> open(const std::string& path, Mode mode = Mode::ReadWrite);
  SqliteDb() = default;
  SqliteDb(SqliteDb&& other) noexcept;
  SqliteDb& operator=(SqliteDb&& other) noexcept;
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  ~SqliteDb();

  sqlite3* handle() const { return db_; }
  bool exec(std::string_view sql);
  // How long a statement waits for another connection's lock before failing as busy.
  void setBusyWait(std::chrono::milliseconds wait);
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int64_t changes() const;
  SqliteStatement prepare(std::string_view sql) { return SqliteStatement(db_, sql); }
  std::string lastError() const;

 private:
  sqlite3* db_ = nullptr;
};

// Commits on commit(); rolls back if destroyed before.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDb& db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  bool commit();
  bool began() const { return began_; }
  // Why commit() failed.
  const std::string& error() const { return error_; }

 private:
  SqliteDb& db_;
  std::string error_;
  bool began_ = false;
  bool done_ = false;
};

}  // namespace kelvora
