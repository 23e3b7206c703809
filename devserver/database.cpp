/*
 * Wraps one SQLite connection and throws DatabaseError, carrying sqlite3_errmsg, for each failure.
 * A Statement takes a compiled statement out of the connection's cache, keyed by SQL text, or
 * prepares a new one. When the Statement goes, it resets the statement, clears its bindings and
 * returns it. Database opens the connection with foreign keys, WAL journaling and a busy timeout,
 * and registers velk_fold. Transaction begins immediately and rolls back on destruction unless
 * commit ran.
 */
#include "devserver/database.h"

#include "devserver/text_fold.h"

namespace velk::devserver {

namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw DatabaseError{std::string(what) + ": " + sqlite3_errmsg(db)};
}

// SQL function velk_fold(text): the text in the form case-blind search compares.
void fold_function(sqlite3_context* context, int, sqlite3_value** args) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
  // A NULL argument gives a NULL result.
  if (!text) return sqlite3_result_null(context);
  const std::string folded =
      fold_case(std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(args[0]))));
  // SQLITE_TRANSIENT makes SQLite copy the result before folded goes out of scope.
  sqlite3_result_text(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

Statement::Statement(Database& owner, std::string_view sql)
    : owner_(owner), db_(owner.db_), sql_(sql), stmt_(owner.take_cached(sql_)) {
  // A cached statement is removed from the cache while in use, so two live Statements with the
  // same SQL never share one; the second simply prepares its own.
  if (stmt_) return;
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &stmt_, nullptr) != SQLITE_OK) {
    fail(db_, "prepare");
  }
}

Statement::~Statement() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  // The reset and clear happen first, so the next user of the same SQL starts with no leftover
  // bindings or cursor.
  owner_.give_back(sql_, stmt_);
}

Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT copies the text, so the caller's string may end right after the bind.
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "bind");
  }
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::int64_t>& value) {
  return value ? bind(index, *value) : bind_null(index);
}

Statement& Statement::bind(int index, const std::optional<std::string>& value) {
  return value ? bind(index, std::string_view(*value)) : bind_null(index);
}

Statement& Statement::bind_null(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "step");
}

// Any rows the statement yields are stepped over and discarded.
void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string();
}

std::optional<std::int64_t> Statement::optional_integer(int column) const {
  if (is_null(column)) return std::nullopt;
  return integer(column);
}

std::optional<std::string> Statement::optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

Database::Database(const std::string& path) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    // sqlite3_open can return a handle even when it fails, and that handle must be closed. A null
    // handle means allocation failed.
    const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError{"cannot open database " + path + ": " + reason};
  }
  sqlite3_create_function(db_, "velk_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          fold_function, nullptr, nullptr);
  // Waits up to 5000 ms on a locked database before a statement fails as busy.
  sqlite3_busy_timeout(db_, 5000);  // another process (a developer's sqlite3 shell) may hold it
  exec("PRAGMA foreign_keys = ON");
  exec("PRAGMA journal_mode = WAL");
  exec("PRAGMA synchronous = NORMAL");
}

Database::~Database() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

sqlite3_stmt* Database::take_cached(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) return nullptr;
  sqlite3_stmt* stmt = it->second;
  cache_.erase(it);
  return stmt;
}

void Database::give_back(const std::string& sql, sqlite3_stmt* stmt) {
  // If a statement for the same SQL was given back meanwhile, the newcomer is finalized, so the
  // cache holds at most one per SQL text.
  if (!cache_.emplace(sql, stmt).second) sqlite3_finalize(stmt);
}

void Database::exec(std::string_view sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw DatabaseError{text};
  }
}

// BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here, after the busy
// timeout, rather than at the first write.
Transaction::Transaction(Database& db) : db_(db) { db_.prepare("BEGIN IMMEDIATE").run(); }

Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.prepare("ROLLBACK").run();
    } catch (const DatabaseError&) {
      // The transaction is gone already (SQLite rolls back by itself on some errors).
    }
  }
}

void Transaction::commit() {
  // done_ is set only after COMMIT succeeds. If COMMIT throws, the destructor still tries a
  // ROLLBACK.
  db_.prepare("COMMIT").run();
  done_ = true;
}

}  // namespace velk::devserver
