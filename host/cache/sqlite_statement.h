#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::cache {

// One prepared statement, finalised when it goes. Binding and stepping report SQLite's codes.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // SQLITE_OK when the text was prepared.
  int prepared() const { return prepared_; }
  void bind_text(int index, std::string_view text);
  void bind_blob(int index, std::string_view bytes);
  void bind_int(int index, sqlite3_int64 value);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  std::string column_blob(int index);
  sqlite3_int64 column_int(int index);

 private:
  sqlite3_stmt* statement_ = nullptr;
  int prepared_;
};

// Runs SQL without results. SQLITE_OK or the error code.
int execute(sqlite3* db, const char* sql);

// The error text of SQLite's last failure on `db`.
Error sqlite_error(sqlite3* db);

}  // namespace velk::cache
