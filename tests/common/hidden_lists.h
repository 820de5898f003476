#pragma once

// A record file that cannot give its lists for a while: a second connection renames the table of list
// elements away (every read of a list's places or texts then fails, as on a damaged or held file) and gives
// it back on request.

#include <filesystem>
#include <optional>
#include <string>

#include "store/sqlite_db.h"

namespace kelvora::test {

class HiddenLists {
 public:
  explicit HiddenLists(const std::filesystem::path& file) {
    auto db = SqliteDb::open(file.string());
    if (!db) {
      error_ = db.error();
      return;
    }
    db_.emplace(std::move(*db));
    if (db_->exec("ALTER TABLE record_element RENAME TO hidden_element")) {
      hidden_ = true;
    } else {
      error_ = db_->lastError();
    }
  }
  // Whether the lists are hidden now; why not in error().
  bool hidden() const { return hidden_; }
  const std::string& error() const { return error_; }
  // The lists can be read again; false (and error()) when the table could not be given back.
  bool giveBack() {
    if (!hidden_) return false;
    if (!db_->exec("ALTER TABLE hidden_element RENAME TO record_element")) {
      error_ = db_->lastError();
      return false;
    }
    hidden_ = false;
    return true;
  }

 private:
  std::optional<SqliteDb> db_;
  bool hidden_ = false;
  std::string error_;
};

}  // namespace kelvora::test
