#include "host/cache/sealed_store.h"

#include <sqlite3.h>

#include <system_error>
#include <utility>

#include "host/cache/sqlite_statement.h"

namespace velk::cache {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries("
    "  name TEXT PRIMARY KEY, sealed BLOB NOT NULL, written INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS key_check(sealed BLOB NOT NULL);";
constexpr const char* kKeyCheckLabel = "key check";
constexpr int kBusyTimeoutMs = 2000;

bool is_damaged(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

SealedStore::SealedStore(std::filesystem::path path, SecretKey key, std::size_t cap_bytes)
    : path_(std::move(path)), key_(std::move(key)), cap_bytes_(cap_bytes) {}

SealedStore::SealedStore(SealedStore&& other) noexcept
    : path_(std::move(other.path_)),
      key_(other.key_),
      cap_bytes_(other.cap_bytes_),
      db_(std::exchange(other.db_, nullptr)) {}

SealedStore& SealedStore::operator=(SealedStore&& other) noexcept {
  if (this != &other) {
    sqlite3_close(db_);
    path_ = std::move(other.path_);
    key_ = other.key_;
    cap_bytes_ = other.cap_bytes_;
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

SealedStore::~SealedStore() { sqlite3_close(db_); }

Result<SealedStore> SealedStore::open(std::filesystem::path path, SecretKey key,
                                      std::size_t cap_bytes) {
  SealedStore store(std::move(path), std::move(key), cap_bytes);
  std::error_code ignored;
  std::filesystem::create_directories(store.path_.parent_path(), ignored);
  if (!store.connect() && !store.start_over()) return sqlite_error(store.db_);
  return store;
}

// Opens the file and drops every entry when it was sealed under another key than ours.
Result<Done> SealedStore::connect() {
  sqlite3_close(std::exchange(db_, nullptr));
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return sqlite_error(db_);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (execute(db_, kSchema) != SQLITE_OK) return sqlite_error(db_);
  Statement check(db_, "SELECT sealed FROM key_check");
  int stepped = check.step();
  if (stepped == SQLITE_ROW && open_sealed(key_, kKeyCheckLabel, check.column_blob(0)))
    return Done{};
  if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) return sqlite_error(db_);
  if (execute(db_, "BEGIN; DELETE FROM entries; DELETE FROM key_check;") != SQLITE_OK)
    return sqlite_error(db_);
  Statement insert(db_, "INSERT INTO key_check(sealed) VALUES (?)");
  insert.bind_blob(1, seal(key_, kKeyCheckLabel, ""));
  if (insert.step() != SQLITE_DONE || execute(db_, "COMMIT") != SQLITE_OK) {
    execute(db_, "ROLLBACK");
    return sqlite_error(db_);
  }
  return Done{};
}

Result<Done> SealedStore::start_over() {
  sqlite3_close(std::exchange(db_, nullptr));
  remove_store_files(path_);
  return connect();
}

Result<std::optional<std::string>> SealedStore::read(const std::string& name) {
  if (!db_ && !connect()) return sqlite_error(db_);
  int stepped;
  std::string sealed;
  {
    Statement select(db_, "SELECT sealed FROM entries WHERE name = ?");
    select.bind_text(1, name);
    stepped = select.step();
    if (stepped == SQLITE_ROW) sealed = select.column_blob(0);
  }
  if (stepped == SQLITE_DONE) return std::optional<std::string>{};
  if (stepped == SQLITE_ROW) {
    if (auto plain = open_sealed(key_, name, sealed)) return plain;
    auto dropped = write_once({Change{name, std::nullopt}});
    if (!dropped) return dropped.error();
    return std::optional<std::string>{};
  }
  if (!is_damaged(stepped)) return sqlite_error(db_);
  if (auto renewed = start_over(); !renewed) return renewed.error();
  return std::optional<std::string>{};
}

Result<Done> SealedStore::write(const std::vector<Change>& changes) {
  if (!db_ && !connect()) return sqlite_error(db_);
  auto written = write_once(changes);
  if (written || !is_damaged(sqlite3_extended_errcode(db_))) return written;
  if (auto renewed = start_over(); !renewed) return renewed.error();
  return write_once(changes);
}

Result<Done> SealedStore::write_once(const std::vector<Change>& changes) {
  std::size_t incoming = 0;
  for (const auto& change : changes)
    if (change.text) incoming += kSealOverhead + change.text->size();
  if (incoming > cap_bytes_) return Error{"the entries are larger than the cache may grow"};
  if (execute(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return sqlite_error(db_);
  auto fail = [this]() -> Result<Done> {
    Error error = sqlite_error(db_);
    execute(db_, "ROLLBACK");
    return error;
  };
  Statement next(db_, "SELECT COALESCE(MAX(written), 0) + 1 FROM entries");
  if (next.step() != SQLITE_ROW) return fail();
  const sqlite3_int64 stamp = next.column_int(0);
  for (const auto& change : changes) {
    Statement statement(db_, change.text ? "INSERT OR REPLACE INTO entries VALUES (?, ?, ?)"
                                         : "DELETE FROM entries WHERE name = ?");
    statement.bind_text(1, change.name);
    if (change.text) {
      statement.bind_blob(2, seal(key_, change.name, *change.text));
      statement.bind_int(3, stamp);
    }
    if (statement.step() != SQLITE_DONE) return fail();
  }
  // This write fits on its own, so giving way entry by entry ends before it reaches this write.
  while (stored_bytes() > cap_bytes_) {
    Statement evict(db_,
                    "DELETE FROM entries WHERE name = "
                    "(SELECT name FROM entries WHERE written < ? ORDER BY written LIMIT 1)");
    evict.bind_int(1, stamp);
    if (evict.step() != SQLITE_DONE || sqlite3_changes(db_) == 0) return fail();
  }
  if (execute(db_, "COMMIT") != SQLITE_OK) return fail();
  return Done{};
}

std::size_t SealedStore::stored_bytes() {
  Statement sum(db_, "SELECT COALESCE(SUM(length(sealed)), 0) FROM entries");
  return sum.step() == SQLITE_ROW ? static_cast<std::size_t>(sum.column_int(0)) : 0;
}

void remove_store_files(const std::filesystem::path& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    std::filesystem::remove(path.string() + suffix, ignored);
}

}  // namespace velk::cache
