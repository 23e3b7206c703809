#include "host/cache/sqlite_statement.h"

namespace velk::cache {

Statement::Statement(sqlite3* db, std::string_view sql)
    : prepared_(
          sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr)) {}

Statement::~Statement() { sqlite3_finalize(statement_); }

void Statement::bind_text(int index, std::string_view text) {
  sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                    SQLITE_TRANSIENT);
}

void Statement::bind_blob(int index, std::string_view bytes) {
  sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

void Statement::bind_int(int index, sqlite3_int64 value) {
  sqlite3_bind_int64(statement_, index, value);
}

int Statement::step() { return prepared_ == SQLITE_OK ? sqlite3_step(statement_) : prepared_; }

std::string Statement::column_blob(int index) {
  const void* bytes = sqlite3_column_blob(statement_, index);
  int size = sqlite3_column_bytes(statement_, index);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
               : std::string();
}

sqlite3_int64 Statement::column_int(int index) { return sqlite3_column_int64(statement_, index); }

int execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

Error sqlite_error(sqlite3* db) { return Error{db ? sqlite3_errmsg(db) : "cannot open the cache"}; }

}  // namespace velk::cache
