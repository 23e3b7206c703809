// The credential-store commands against a real gnome-keyring (see with_keyring.sh).
#include "host/shell/credentials/commands.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

namespace {

struct Outcome {
  bool resolved;
  std::string text;  // the result's JSON text, or the rejection text
};

class PromiseReply : public velk::Reply {
 public:
  std::future<Outcome> outcome() { return promise_.get_future(); }
  void resolve(std::string result_json) override { promise_.set_value({true, result_json}); }
  void reject(std::string text) override { promise_.set_value({false, text}); }

 private:
  std::promise<Outcome> promise_;
};

// Runs the calling thread's default main loop for a while, as the program's start-up does.
void run_main_loop_for(guint milliseconds) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_timeout_add(
      milliseconds,
      [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
}

class CredentialCommands : public ::testing::Test {
 protected:
  CredentialCommands() { velk::credentials::register_commands(table_); }

  // Starts a command; the answer comes later from the task runtime.
  std::future<Outcome> start(const std::string& command, const std::string& args) {
    auto reply = std::make_shared<PromiseReply>();
    auto outcome = reply->outcome();
    const velk::CommandHandler* handler = table_.find(command);
    EXPECT_NE(handler, nullptr) << command;
    (*handler)(args, reply);
    return outcome;
  }

  Outcome call(const std::string& command, const std::string& args) {
    auto outcome = start(command, args);
    EXPECT_EQ(outcome.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return outcome.get();
  }

  velk::CommandTable table_;
};

TEST_F(CredentialCommands, WritesReadsOverwritesAndRemovesAnEntry) {
  const std::string name = R"("velk_test_session")";
  EXPECT_EQ(call("credentials_read", R"({"name":)" + name + "}").text, "null");

  // A value with quotes, a line break and Cyrillic comes back byte for byte.
  const std::string first = R"("{\"token\":\"t-1\",\"user\":{\"name\":\"Анна \\\"А\\\"\\n\"}}")";
  EXPECT_EQ(call("credentials_write", R"({"name":)" + name + R"(,"value":)" + first + "}").text,
            "null");
  EXPECT_EQ(call("credentials_read", R"({"name":)" + name + "}").text, first);

  EXPECT_TRUE(call("credentials_write", R"({"name":)" + name + R"(,"value":"second"})").resolved);
  EXPECT_EQ(call("credentials_read", R"({"name":)" + name + "}").text, R"("second")");

  EXPECT_EQ(call("credentials_remove", R"({"name":)" + name + "}").text, "null");
  EXPECT_EQ(call("credentials_read", R"({"name":)" + name + "}").text, "null");
  // Removing what is not there succeeds.
  EXPECT_TRUE(call("credentials_remove", R"({"name":)" + name + "}").resolved);
}

TEST_F(CredentialCommands, KeepsEntriesApartByName) {
  call("credentials_write", R"({"name":"velk_test_a","value":"alpha"})");
  call("credentials_write", R"({"name":"velk_test_b","value":"beta"})");
  call("credentials_remove", R"({"name":"velk_test_a"})");
  EXPECT_EQ(call("credentials_read", R"({"name":"velk_test_a"})").text, "null");
  EXPECT_EQ(call("credentials_read", R"({"name":"velk_test_b"})").text, R"("beta")");
  call("credentials_remove", R"({"name":"velk_test_b"})");
}

TEST_F(CredentialCommands, RunsCallsInTheOrderTheyWereMade) {
  // Started together without waiting: the remove must not overtake the write.
  auto written = start("credentials_write", R"({"name":"velk_test_order","value":"x"})");
  auto removed = start("credentials_remove", R"({"name":"velk_test_order"})");
  auto read = start("credentials_read", R"({"name":"velk_test_order"})");
  EXPECT_TRUE(written.get().resolved);
  EXPECT_TRUE(removed.get().resolved);
  EXPECT_EQ(read.get().text, "null");
}

TEST_F(CredentialCommands, RejectsUndecodableArgumentsWithoutTouchingTheStore) {
  struct Case {
    const char* command;
    const char* args;
    const char* rejection;
  };
  const Case cases[] = {
      {"credentials_read", "{}",
       "invalid args `name` for command `credentials_read`: missing field `name`"},
      {"credentials_remove", R"({"name":5})",
       "invalid args `name` for command `credentials_remove`: invalid type: integer `5`, "
       "expected a string"},
      {"credentials_write", R"({"name":"velk_test_args"})",
       "invalid args `value` for command `credentials_write`: missing field `value`"},
      {"credentials_write", R"({"name":"velk_test_args","value":null})",
       "invalid args `value` for command `credentials_write`: invalid type: null, expected a "
       "string"},
  };
  for (const Case& c : cases) {
    Outcome outcome = call(c.command, c.args);
    EXPECT_FALSE(outcome.resolved) << c.args;
    EXPECT_EQ(outcome.text, c.rejection);
  }
  EXPECT_EQ(call("credentials_read", R"({"name":"velk_test_args"})").text, "null");
}

TEST_F(CredentialCommands, ServesCallsWhileAndAfterTheStoreOpensInTheBackground) {
  velk::credentials::open_store_in_background();
  // The main loop has not run yet, so the background open is still pending: calls must not wait
  // for it.
  EXPECT_TRUE(call("credentials_write", R"({"name":"velk_test_early","value":"one"})").resolved);
  EXPECT_EQ(call("credentials_read", R"({"name":"velk_test_early"})").text, R"("one")");

  // Once the main loop has opened it, the task runtime's calls run on that connection.
  run_main_loop_for(500);
  EXPECT_TRUE(call("credentials_write", R"({"name":"velk_test_early","value":"two"})").resolved);
  EXPECT_EQ(call("credentials_read", R"({"name":"velk_test_early"})").text, R"("two")");
  EXPECT_TRUE(call("credentials_remove", R"({"name":"velk_test_early"})").resolved);
  EXPECT_EQ(call("credentials_read", R"({"name":"velk_test_early"})").text, "null");
}

TEST_F(CredentialCommands, TheSessionReadAheadAtStartNeverServesAStaleEntry) {
  const std::string read = R"({"name":"velk_messenger_session_v1"})";
  auto write = [this](const char* value) {
    return call("credentials_write",
                std::string(R"({"name":"velk_messenger_session_v1","value":")") + value + "\"}");
  };
  ASSERT_TRUE(write("one").resolved);
  velk::credentials::open_store_in_background();
  EXPECT_EQ(call("credentials_read", read).text, R"("one")");
  EXPECT_TRUE(call("credentials_remove", read).resolved);
  EXPECT_EQ(call("credentials_read", read).text, "null") << "the read ahead is used once";

  ASSERT_TRUE(write("one").resolved);
  velk::credentials::open_store_in_background();
  ASSERT_TRUE(write("two").resolved);
  EXPECT_EQ(call("credentials_read", read).text, R"("two")");
  EXPECT_TRUE(call("credentials_remove", read).resolved);
  run_main_loop_for(100);
}

// Run without any D-Bus session (see CMakeLists.txt): every operation fails with a clear text.
TEST_F(CredentialCommands, StoreUnavailableRejectsWithTheStoreError) {
  // Opening in the background fails quietly; each call still reports the store's error.
  velk::credentials::open_store_in_background();
  run_main_loop_for(200);
  for (auto [command, args] : {std::pair{"credentials_read", R"({"name":"n"})"},
                               std::pair{"credentials_write", R"({"name":"n","value":"secret"})"},
                               std::pair{"credentials_remove", R"({"name":"n"})"}}) {
    Outcome outcome = call(command, args);
    EXPECT_FALSE(outcome.resolved) << command;
    EXPECT_EQ(outcome.text.rfind("Ошибка хранилища учётных данных: ", 0), 0u) << outcome.text;
    EXPECT_EQ(outcome.text.find("secret"), std::string::npos);
  }
}

}  // namespace
