// The sealed store against real SQLite files in a scratch folder.
#include "host/cache/sealed_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace velk::cache {
namespace {

constexpr std::size_t kRoomyCap = 1 << 20;

class SealedStoreTest : public ::testing::Test {
 public:
  SealedStoreTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velk-cache-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    file_ = folder_ / "cache.db";
  }
  ~SealedStoreTest() override { std::filesystem::remove_all(folder_); }

  SealedStore open(const SecretKey& key, std::size_t cap = kRoomyCap) {
    auto store = SealedStore::open(file_, key, cap);
    EXPECT_TRUE(store) << (store ? "" : store.error().text);
    return std::move(*store);
  }

  std::string file_bytes() const {
    std::ifstream in(file_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Runs SQL on the file behind the store's back, as damage from outside would come.
  void tamper(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  std::filesystem::path folder_;
  std::filesystem::path file_;
  SecretKey key_ = SecretKey::random();
};

std::optional<std::string> read(SealedStore& store, const std::string& name) {
  auto text = store.read(name);
  EXPECT_TRUE(text) << (text ? "" : text.error().text);
  return text ? *text : std::nullopt;
}

void write(SealedStore& store, std::vector<Change> changes) {
  auto written = store.write(changes);
  EXPECT_TRUE(written) << (written ? "" : written.error().text);
}

TEST_F(SealedStoreTest, TextsComeBackAfterReopeningAndNeverLieOnDiskInTheClear) {
  const std::string list = R"({"title":"Project Team","last":"Встреча в 10:00"})";
  {
    SealedStore store = open(key_);
    write(store, {{"start", list}, {"messages:c1", "[1,2,3]"}, {"gone", "x"}});
    write(store, {{"gone", std::nullopt}});
  }
  SealedStore store = open(key_);
  EXPECT_EQ(read(store, "start"), list);
  EXPECT_EQ(read(store, "messages:c1"), "[1,2,3]");
  EXPECT_EQ(read(store, "gone"), std::nullopt);
  EXPECT_EQ(read(store, "never written"), std::nullopt);
  EXPECT_EQ(file_bytes().find("Project Team"), std::string::npos);
  EXPECT_EQ(file_bytes().find("[1,2,3]"), std::string::npos);
}

TEST_F(SealedStoreTest, WhatCannotBeReadBackIsDroppedAndTheStoreGoesOn) {
  struct Case {
    const char* what;
    std::function<void(SealedStoreTest&)> damage;
    bool other_key;
  };
  const Case cases[] = {
      {"opened with another key", [](SealedStoreTest&) {}, true},
      {"a sealed entry changed on disk",
       [](SealedStoreTest& t) {
         t.tamper("UPDATE entries SET sealed = zeroblob(length(sealed)) WHERE name = 'start'");
       },
       false},
      {"an entry moved under another name",
       [](SealedStoreTest& t) {
         t.tamper(
             "DELETE FROM entries WHERE name = 'other';"
             "UPDATE entries SET name = 'other' WHERE name = 'start'");
       },
       false},
      {"a file that is no database",
       [](SealedStoreTest& t) { std::ofstream(t.file_, std::ios::trunc) << "not a database"; },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    {
      SealedStore store = open(key_);
      write(store, {{"start", "{}"}, {"other", "[]"}});
    }
    c.damage(*this);
    SecretKey key = c.other_key ? SecretKey::random() : key_;
    SealedStore store = open(key);
    EXPECT_EQ(read(store, "start"), std::nullopt);
    write(store, {{"start", "rebuilt"}});
    EXPECT_EQ(read(store, "start"), "rebuilt");
  }
}

TEST_F(SealedStoreTest, DamageFoundWhileReadingStartsTheFileOver) {
  {
    SealedStore store = open(key_);
    write(store, {{"start", std::string(64 * 1024, 'a')}});
  }
  SealedStore store = open(key_);
  // Garbage over every page after the first, under the open connection, with the file's change
  // counter moved on so that the connection does not answer from the pages it holds.
  std::string bytes = file_bytes();
  std::fill(bytes.begin() + 4096, bytes.end(), '\xff');
  bytes[27] = static_cast<char>(bytes[27] + 1);
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;
  auto text = store.read("start");
  EXPECT_TRUE(!text || !*text);
  write(store, {{"start", "rebuilt"}});
  EXPECT_EQ(read(store, "start"), "rebuilt");
}

TEST_F(SealedStoreTest, TheCapHoldsByDroppingWhatWasWrittenLongestAgo) {
  const std::size_t cap = 10 * 1024;
  SealedStore store = open(key_, cap);
  const std::string piece(3000, 'm');
  for (int i = 0; i < 6; ++i) write(store, {{"messages:" + std::to_string(i), piece}});
  EXPECT_LE(store.stored_bytes(), cap);
  EXPECT_EQ(read(store, "messages:0"), std::nullopt);
  EXPECT_EQ(read(store, "messages:5"), piece);
  EXPECT_EQ(read(store, "messages:4"), piece);

  auto refused = store.write({{"start", std::string(cap, 's')}});
  EXPECT_FALSE(refused);
  EXPECT_EQ(read(store, "messages:5"), piece) << "a refused write changes nothing";
}

}  // namespace
}  // namespace velk::cache
