#include "host/app/host_commands.h"

#include <gtest/gtest.h>

#include <optional>

#include "host/core/proxy_port_cell.h"
#include "host/core/token_slot.h"

namespace velk::app {
namespace {

struct Answer : Reply {
  std::optional<std::string> value;
  std::optional<std::string> error;
  void resolve(std::string json) override { value = std::move(json); }
  void reject(std::string text) override { error = std::move(text); }
};

std::shared_ptr<Answer> call(std::string_view name, std::string_view args) {
  CommandTable commands;
  add_shared_state_commands(commands);
  auto answer = std::make_shared<Answer>();
  (*commands.find(name))(args, answer);
  return answer;
}

TEST(SetAuthToken, StoresTheTokenTrimmedOfUnicodeWhiteSpace) {
  struct Case {
    const char* args;
    const char* stored;
  } cases[] = {
      {R"({"token":"  abc.def\n"})", "abc.def"},
      {R"({"token":"\u00a0\u2003tok\u3000"})", "tok"},
      {R"({"token":" \t\r\n "})", ""},
      {R"({"token":""})", ""},
  };
  for (const auto& c : cases) {
    TokenSlot::instance().replace("old");
    auto answer = call("set_auth_token", c.args);
    EXPECT_EQ(answer->value, "null") << c.args;
    EXPECT_EQ(TokenSlot::instance().read(), c.stored) << c.args;
  }
}

TEST(SetAuthToken, BadArgumentsAreRefusedAndKeepTheOldToken) {
  struct Case {
    const char* args;
    const char* error;
  } cases[] = {
      {"{}", "invalid args `token` for command `set_auth_token`: missing field `token`"},
      {R"({"token":5})",
       "invalid args `token` for command `set_auth_token`: invalid type: integer `5`, expected a "
       "string"},
      {R"({"token":"a","token":"b"})",
       "invalid args `token` for command `set_auth_token`: duplicate field `token`"},
  };
  for (const auto& c : cases) {
    TokenSlot::instance().replace("kept");
    auto answer = call("set_auth_token", c.args);
    EXPECT_EQ(answer->error, c.error) << c.args;
    EXPECT_FALSE(answer->value);
    EXPECT_EQ(TokenSlot::instance().read(), "kept");
  }
}

TEST(GetMediaProxyPort, AnswersZeroUntilTheCellIsSetThenThePort) {
  EXPECT_EQ(call("get_media_proxy_port", "{}")->value, "0");
  ProxyPortCell::instance().set(40123);
  EXPECT_EQ(call("get_media_proxy_port", "{}")->value, "40123");
  EXPECT_EQ(call("get_media_proxy_port", "{}")->value, "40123");
}

}  // namespace
}  // namespace velk::app
