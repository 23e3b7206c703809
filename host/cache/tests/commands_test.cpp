// The cache commands with their key in a real gnome-keyring (see with_keyring.sh).
#include "host/cache/commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "host/shell/backend/credential_store.h"

namespace velk::cache {
namespace {

constexpr const char* kKeyEntry = "velk_cache_key_v1";

struct Outcome {
  bool resolved;
  std::string text;  // the result's JSON text, or the rejection text
};

class PromiseReply : public Reply {
 public:
  std::future<Outcome> outcome() { return promise_.get_future(); }
  void resolve(std::string result_json) override { promise_.set_value({true, result_json}); }
  void reject(std::string text) override { promise_.set_value({false, text}); }

 private:
  std::promise<Outcome> promise_;
};

class CacheCommands : public ::testing::Test {
 protected:
  CacheCommands() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velk-cache-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    file_ = folder_ / "data" / "cache.db";
    EXPECT_TRUE(credentials::remove_secret(kKeyEntry));
    register_commands(table_, file_);
  }
  ~CacheCommands() override { std::filesystem::remove_all(folder_); }

  // A second program start on the same file and key.
  void restart() {
    table_ = CommandTable{};
    register_commands(table_, file_);
  }

  Outcome call(CommandTable& table, const std::string& command, const nlohmann::json& args) {
    auto reply = std::make_shared<PromiseReply>();
    auto outcome = reply->outcome();
    (*table.find(command))(args.dump(), reply);
    EXPECT_EQ(outcome.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return outcome.get();
  }
  Outcome call(const std::string& command, const nlohmann::json& args) {
    return call(table_, command, args);
  }

  nlohmann::json read(const std::vector<std::string>& names) {
    auto outcome = call("cache_read", {{"names", names}});
    EXPECT_TRUE(outcome.resolved) << outcome.text;
    return outcome.resolved ? nlohmann::json::parse(outcome.text) : nlohmann::json();
  }

  void write(const nlohmann::json& entries) {
    auto outcome = call("cache_write", {{"entries", entries}});
    EXPECT_TRUE(outcome.resolved) << outcome.text;
  }

  bool key_stored() {
    auto key = credentials::read_secret(kKeyEntry);
    return key && key->has_value();
  }

  std::string file_bytes() const {
    std::ifstream in(file_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  CommandTable table_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

TEST_F(CacheCommands, NothingIsMadeUntilTheFirstWrite) {
  EXPECT_EQ(read({"start"}), (nlohmann::json{{"start", nullptr}}));
  EXPECT_FALSE(key_stored());
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(CacheCommands, WrittenEntriesSurviveARestartSealedUnderTheStoredKey) {
  write({{"start", R"({"title":"Project Team"})"}, {"messages:c1", "[]"}});
  EXPECT_TRUE(key_stored());
  EXPECT_EQ(file_bytes().find("Project Team"), std::string::npos);
  restart();
  EXPECT_EQ(read({"start", "messages:c1", "messages:c2"}),
            (nlohmann::json{{"start", R"({"title":"Project Team"})"},
                            {"messages:c1", "[]"},
                            {"messages:c2", nullptr}}));
}

TEST_F(CacheCommands, TheStartEntryReadAheadGivesWayToALaterWrite) {
  write({{"start", "first"}});
  restart();  // reads "first" ahead
  write({{"start", "second"}});
  EXPECT_EQ(read({"start"}), (nlohmann::json{{"start", "second"}}));
  write({{"start", nullptr}});
  EXPECT_EQ(read({"start"}), (nlohmann::json{{"start", nullptr}}));
}

TEST_F(CacheCommands, ClearRemovesTheFileAndItsKey) {
  write({{"start", "{}"}});
  auto cleared = call("cache_clear", nlohmann::json::object());
  EXPECT_TRUE(cleared.resolved) << cleared.text;
  EXPECT_FALSE(key_stored());
  EXPECT_FALSE(std::filesystem::exists(file_));
  EXPECT_EQ(read({"start"}), (nlohmann::json{{"start", nullptr}}));
}

TEST_F(CacheCommands, ALostKeyLeavesNothingReadable) {
  write({{"start", "{}"}});
  ASSERT_TRUE(credentials::remove_secret(kKeyEntry));
  restart();
  EXPECT_EQ(read({"start"}), (nlohmann::json{{"start", nullptr}}));
  write({{"start", "anew"}});
  restart();
  EXPECT_EQ(read({"start"}), (nlohmann::json{{"start", "anew"}}));
}

TEST_F(CacheCommands, ArgumentsOfTheWrongShapeAreRefused) {
  struct Case {
    const char* command;
    nlohmann::json args;
    const char* text;
  };
  const Case cases[] = {
      {"cache_read", nlohmann::json::object(),
       "invalid args `names` for command `cache_read`: missing field `names`"},
      {"cache_read",
       {{"names", "start"}},
       "invalid args `names` for command `cache_read`: invalid type: string \"start\", expected "
       "a sequence"},
      {"cache_write",
       {{"entries", {{"start", 5}}}},
       "invalid args `entries` for command `cache_write`: invalid type: integer `5`, expected a "
       "string or null"},
  };
  for (const auto& c : cases) {
    auto outcome = call(c.command, c.args);
    EXPECT_FALSE(outcome.resolved);
    EXPECT_EQ(outcome.text, c.text);
  }
}

}  // namespace
}  // namespace velk::cache
