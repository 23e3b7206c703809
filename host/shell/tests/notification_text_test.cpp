#include "host/shell/notification_text.h"

#include <gtest/gtest.h>

#include <string>

#include "host/shell/notification_request.h"

namespace velk::shell {
namespace {

TEST(NotificationText, BodyShowsTheSendersTextAndNeverTheirMarkup) {
  struct Case {
    const char* text;
    bool reads_markup;
    const char* body;
  } cases[] = {
      {"<b>жирный</b> & <a href=\"x\">ссылка</a>", true,
       "&lt;b&gt;жирный&lt;/b&gt; &amp; &lt;a href=\"x\"&gt;ссылка&lt;/a&gt;"},
      {"<b>жирный</b> &amp;", false, "<b>жирный</b> &amp;"},
      {"две\nстроки\tи\x1b[31mцвет", false, "две\nстроки и [31mцвет"},
  };
  for (const auto& c : cases) EXPECT_EQ(notification_body(c.text, c.reads_markup), c.body);
}

TEST(NotificationText, LongTextsAreCutAtACharacterWithAnEllipsis) {
  std::string cyrillic;
  for (int i = 0; i < 1000; ++i) cyrillic += "ж";
  std::string body = notification_body(cyrillic, true);
  EXPECT_EQ(body, cyrillic.substr(0, (kBodyChars - 1) * 2) + "…");

  // An emoji of four bytes is never split; escaping comes after the cut.
  std::string emoji;
  for (std::size_t i = 0; i < kSummaryChars + 5; ++i) emoji += "😀";
  EXPECT_EQ(notification_summary(emoji), emoji.substr(0, (kSummaryChars - 1) * 4) + "…");
  std::string angles(kBodyChars, '<');
  EXPECT_EQ(notification_body(angles, true).size(), kBodyChars * 4);

  std::string exact(kSummaryChars, 'a');
  EXPECT_EQ(notification_summary(exact), exact);
  EXPECT_EQ(notification_summary("Команда\nпроекта"), "Команда проекта");
}

TEST(NotificationRequest, DecodesOrRefusesWithTheReason) {
  auto request = decode_notification_request(
      R"({"conversationId":"42","title":"Команда","body":"привет","sound":true,"onClick":7})");
  ASSERT_TRUE(request) << request.error().text;
  EXPECT_EQ(request->conversation_id, "42");
  EXPECT_EQ(request->title, "Команда");
  EXPECT_EQ(request->body, "привет");
  EXPECT_TRUE(request->sound);
  EXPECT_EQ(request->click_channel, 7u);

  const std::string long_id(kMaxConversationIdBytes + 1, '1');
  struct Case {
    std::string args;
    const char* error;
  } refused[] = {
      {R"({"title":"t","body":"b","sound":true,"onClick":1})",
       "invalid args `conversationId` for command `velk_notify`: missing field `conversationId`"},
      {R"({"conversationId":"","title":"t","body":"b","sound":true,"onClick":1})",
       "invalid args `conversationId` for command `velk_notify`: not a conversation id"},
      {R"({"conversationId":")" + long_id + R"(","title":"t","body":"b","sound":true,"onClick":1})",
       "invalid args `conversationId` for command `velk_notify`: not a conversation id"},
      {R"({"conversationId":"1","title":5,"body":"b","sound":true,"onClick":1})",
       "invalid args `title` for command `velk_notify`: invalid type: integer `5`, expected a "
       "string"},
      {R"({"conversationId":"1","title":"t","body":"b","sound":"yes","onClick":1})",
       "invalid args `sound` for command `velk_notify`: invalid type: string \"yes\", expected a "
       "boolean"},
      {R"({"conversationId":"1","title":"t","body":"b","sound":false,"onClick":-1})",
       "invalid args `onClick` for command `velk_notify`: invalid type: integer `-1`, expected "
       "u32"},
      {R"([1])", "invalid args for command `velk_notify`: invalid type: sequence, expected a map"},
  };
  for (const auto& c : refused) {
    auto decoded = decode_notification_request(c.args);
    ASSERT_FALSE(decoded) << c.args;
    EXPECT_EQ(decoded.error().text, c.error);
  }
}

}  // namespace
}  // namespace velk::shell
