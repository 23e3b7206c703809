#include "host/bridge/call_args.h"

#include <gtest/gtest.h>

#include "host/core/bounded_json.h"

namespace velk {
namespace {

TEST(CallArgs, RejectionTexts) {
  struct Case {
    const char* json;
    const char* command;
    const char* arg;
    const char* expected;
  } cases[] = {
      {R"({})", "set_auth_token", "token",
       "invalid args `token` for command `set_auth_token`: missing field `token`"},
      {R"({"token": 5})", "set_auth_token", "token",
       "invalid args `token` for command `set_auth_token`: invalid type: integer `5`, expected a "
       "string"},
      {R"({"token": "a", "token": "b"})", "set_auth_token", "token",
       "invalid args `token` for command `set_auth_token`: duplicate field `token`"},
      {R"({"args": {"method": "GET", "method": "POST"}})", "velk_fetch", "args",
       "invalid args `args` for command `velk_fetch`: duplicate field `method`"},
      {R"({"args": "x"})", "velk_fetch", "args",
       "invalid args `args` for command `velk_fetch`: invalid type: string \"x\", expected a map"},
  };
  for (const auto& c : cases) {
    auto args = CallArgs::parse(c.json, c.command);
    std::string got;
    if (!args) {
      got = args.error().text;
    } else if (std::string_view(c.arg) == "args") {
      auto obj = args->required_object(c.arg);
      got = obj ? "ok" : obj.error().text;
    } else {
      auto s = args->required_string(c.arg);
      got = s ? "ok" : s.error().text;
    }
    EXPECT_EQ(got, c.expected) << c.json;
  }
}

TEST(CallArgs, NestingBeyondTheLimitIsRefused) {
  auto with_extra = [](int depth) {  // the two objects around it count too
    return R"({"args":{"method":"GET","extra":)" + std::string(depth - 2, '[') +
           std::string(depth - 2, ']') + "}}";
  };
  const std::string too_deep =
      "invalid args for command `velk_fetch`: arguments are nested deeper than 128 levels";
  struct Case {
    std::string name;
    std::string json;
    std::string expected;
  } cases[] = {
      {"at the limit", with_extra(kMaxJsonDepth), "GET"},
      {"one beyond", with_extra(kMaxJsonDepth + 1), too_deep},
      {"ten thousand open brackets", std::string(10000, '['), too_deep},
      {"ten thousand brackets in a body text",
       R"({"args":{"method":"GET","body":")" + std::string(10000, '[') + R"("}})", "GET"},
  };
  for (const auto& c : cases) {
    auto args = CallArgs::parse(c.json, "velk_fetch");
    std::string got = args ? *FieldReader(**args->required_object("args")).required_string("method")
                           : args.error().text;
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(FieldReader, OptionalStringAcceptsAbsentAndNull) {
  auto args = CallArgs::parse(R"({"args": {"method": "GET", "token": null}})", "velk_fetch");
  ASSERT_TRUE(args);
  FieldReader fields(**args->required_object("args"));
  EXPECT_EQ(*fields.required_string("method"), "GET");
  EXPECT_FALSE(fields.optional_string("token")->has_value());
  EXPECT_FALSE(fields.optional_string("body")->has_value());
  EXPECT_EQ(fields.required_string("url").error().text, "missing field `url`");
}

TEST(CallArgs, ChannelIsAnUnsigned32BitNumber) {
  struct Case {
    const char* json;
    const char* expected;  // the id, or the decoder's reason
  } cases[] = {
      {R"({"onProgress": 7})", "7"},
      {R"({"onProgress": 4294967295})", "4294967295"},
      {R"({})", "missing field `onProgress`"},
      {R"({"onProgress": -1})", "invalid type: integer `-1`, expected u32"},
      {R"({"onProgress": 4294967296})", "invalid type: integer `4294967296`, expected u32"},
      {R"({"onProgress": "7"})", "invalid type: string \"7\", expected u32"},
  };
  for (const auto& c : cases) {
    auto args = CallArgs::parse(c.json, "velk_download_file");
    ASSERT_TRUE(args) << c.json;
    auto id = args->required_channel("onProgress");
    std::string reason_prefix = "invalid args `onProgress` for command `velk_download_file`: ";
    EXPECT_EQ(id ? std::to_string(*id) : id.error().text.substr(reason_prefix.size()), c.expected)
        << c.json;
  }
}

}  // namespace
}  // namespace velk
