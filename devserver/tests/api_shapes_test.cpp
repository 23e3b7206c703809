// Every operation over real HTTP: which shape each answers in, what the records carry, sign-in.
#include <gtest/gtest.h>

#include "test_client.h"

namespace velk::devserver::testing {
namespace {

// The fixture uses the server shared by every test, so data added by other tests persists, and
// conversations are looked up by title rather than by position.
class DevserverApiShapes : public ::testing::Test {
 protected:
  TestServer& server = TestServer::shared();

  // Returns the caller's items array, recording a failure instead of stopping when the status is
  // not 200.
  json conversations(const std::string& token) {
    auto answer = server.call("GET", "/v2/comm/v1/conversations", nullptr, token);
    EXPECT_EQ(answer.status, 200u);
    return answer.data()["items"];
  }
  // Looks up a conversation id by exact title. When nothing matches, it records a failure and
  // returns an empty id, so the test goes on with paths that contain no id instead of aborting.
  std::string id_titled(const std::string& token, const std::string& title) {
    for (const auto& item : conversations(token)) {
      if (item["title"] == title) return item["id"];
    }
    ADD_FAILURE() << "no conversation titled " << title;
    return "";
  }
};

TEST_F(DevserverApiShapes, SignInTakesEmailNicknameOrPhoneAndRefusesWrongPasswords) {
  // Every identifier must reach the same seeded account: the email in either letter case, the
  // nickname with or without the at-sign, and the phone number in two written forms.
  for (const char* ident :
       {"demo@velk.local", "DEMO@velk.local", "demo", "@demo", "+7 900 000-00-01", "89000000001"}) {
    auto answer = server.call("POST", "/api/auth/login", {{"email", ident}, {"password", "demo"}});
    ASSERT_EQ(answer.status, 200u) << ident;
    // A sign-in token is 64 characters long.
    EXPECT_EQ(answer.data()["token"].get<std::string>().size(), 64u);
    EXPECT_EQ(
        answer.data()["user"],
        json({{"name", "Демо Пользователь"}, {"username", "demo"}, {"email", "demo@velk.local"}}));
  }
  // A wrong password, an unknown account and a password with a leading space all get the same 401
  // detail, so the answer never says which part was wrong; the password is compared exactly, not
  // trimmed.
  for (const json& body : {json{{"email", "demo"}, {"password", "wrong"}},
                           json{{"email", "nobody"}, {"password", "demo"}},
                           json{{"email", "demo"}, {"password", " demo"}}}) {
    auto answer = server.call("POST", "/api/auth/login", body);
    EXPECT_EQ(answer.status, 401u);
    EXPECT_EQ(answer.data()["detail"], "Invalid credentials");
  }
  // A body that is not JSON gets 400 with its own detail. Valid JSON that lacks the password also
  // gets 400 rather than 401.
  auto malformed = http_request(server.port(), "POST", "/api/auth/login", "{not json");
  EXPECT_EQ(malformed.status, 400u);
  EXPECT_EQ(malformed.data()["detail"], "Request body is not valid JSON");
  EXPECT_EQ(server.call("POST", "/api/auth/login", {{"email", "demo"}}).status, 400u);
}

TEST_F(DevserverApiShapes, EachOperationAnswersInItsShape) {
  const std::string token = server.sign_in("demo");
  const std::string team = id_titled(token, "Команда проекта");
  const std::string channel = id_titled(token, "Новости VELK");
  const std::string conversations = "/v2/comm/v1/conversations/";
  const std::string groups = "/v2/comm/v1/groups/";
  // Each row gives an operation, the status it must answer with, and how to check the shape of its
  // data.
  struct Case {
    const char* method;
    std::string path;
    json body;
    unsigned status;
    const char* array_field;  // "" when the answer itself is the array; null for an object check
  };
  const Case cases[] = {
      {"GET", "/v2/comm/v1/conversations", nullptr, 200, "items"},
      {"GET", "/v2/comm/v1/conversations", nullptr, 200, "folders"},
      {"GET", conversations + team + "/messages?limit=100", nullptr, 200, ""},
      {"GET", groups + team + "/members", nullptr, 200, "members"},
      {"GET", groups + team + "/topics", nullptr, 200, "items"},
      {"GET", groups + "catalogue", nullptr, 200, "groups"},
      {"GET", "/v2/comm/users/search?q=alice", nullptr, 200, "items"},
      {"GET", "/v2/comm/devices", nullptr, 200, "devices"},
      {"GET", groups + channel, nullptr, 200, nullptr},
      {"POST", "/v2/comm/v1/folders", {{"name", "Проекты"}}, 201, nullptr},
      {"POST", groups + team + "/topics", {{"title", "Релизы"}}, 201, nullptr},
      {"POST",
       "/v2/comm/v1/groups",
       {{"title", "Новая"},
        {"kind", "group"},
        {"visibility", "open"},
        {"join_mode", "free"},
        {"description", ""}},
       201,
       nullptr},
      {"POST", groups + team + "/invites", nullptr, 201, nullptr},
      {"POST", conversations + team + "/messages", {{"body", "привет"}}, 201, nullptr},
      {"POST",
       "/v2/comm/external-media/preview",
       {{"provider", "vk"}, {"media_id", "-22822305_456239018"}},
       200,
       nullptr},
  };
  // ASSERT stops the loop at the first wrong status and prints the body, so no later row is
  // checked against an error answer.
  for (const auto& c : cases) {
    auto answer = server.call(c.method, c.path, c.body, token);
    ASSERT_EQ(answer.status, c.status) << c.method << " " << c.path << ": " << answer.body;
    json data = answer.data();
    if (!c.array_field) {
      EXPECT_TRUE(data.is_object()) << c.path;
    } else if (std::string(c.array_field).empty()) {
      EXPECT_TRUE(data.is_array()) << c.path;
    } else {
      EXPECT_TRUE(data[c.array_field].is_array()) << c.path << " " << c.array_field;
    }
  }
}

TEST_F(DevserverApiShapes, RecordsCarryTheFieldsTheClientReads) {
  const std::string token = server.sign_in("demo");
  const std::string direct = id_titled(token, "Алиса Смирнова");
  auto list = conversations(token);
  // The seeded direct chat with Alice is found by the id that id_titled returned for her name.
  auto entry =
      std::find_if(list.begin(), list.end(), [&](const json& c) { return c["id"] == direct; });
  EXPECT_EQ((*entry)["kind"], "direct");
  EXPECT_EQ((*entry)["members_count"], 2);
  // The direct chat's description begins with its pinned message text; rfind at position 0 checks
  // only that prefix.
  EXPECT_TRUE((*entry)["description"].get<std::string>().rfind("План встречи", 0) == 0)
      << "pinned text";

  auto team = std::find_if(list.begin(), list.end(),
                           [](const json& c) { return c["title"] == "Команда проекта"; });
  const std::string avatar = (*team)["avatar_url"];
  // The group avatar is served as PNG to a member's token, while carol's token gets 403.
  auto picture = http_request(server.port(), "GET", avatar, "", token);
  EXPECT_EQ(picture.status, 200u);
  EXPECT_EQ(picture.header("content-type"), "image/png");
  EXPECT_EQ(http_request(server.port(), "GET", avatar, "", server.sign_in("carol")).status, 403u)
      << "members only";

  auto messages = server
                      .call("GET", "/v2/comm/v1/conversations/" + direct + "/messages?limit=100",
                            nullptr, token)
                      .data();
  // The seeded chat has at least five messages. Index 1 is demo's reply quoting Alice, and index 2
  // is Alice's message with three attachments, viewed once.
  ASSERT_GE(messages.size(), 5u);
  const json& reply = messages[1];
  EXPECT_EQ(reply["reply_author"], "Алиса Смирнова");
  EXPECT_EQ(reply["reply_text"], "Привет! Как продвигается **новый релиз**?");
  EXPECT_EQ(reply["is_own"], true);
  const json& photos = messages[2];
  EXPECT_EQ(photos["is_own"], false);
  EXPECT_EQ(photos["sender_name"], "Алиса Смирнова");
  EXPECT_EQ(photos["views_count"], 1);
  ASSERT_EQ(photos["attachments"].size(), 3u);
  EXPECT_EQ(photos["attachments"][0]["media_type"], "image/png");
  // An attachment's url is its id under the attachments path, which is the same route the
  // attachment tests download from.
  EXPECT_EQ(photos["attachments"][0]["url"],
            "/v2/comm/v1/attachments/" + photos["attachments"][0]["id"].get<std::string>());
  // Reactions come as one entry per emoji, each with a count and whether the caller placed it.
  EXPECT_EQ(
      photos["reactions"],
      json::parse(
          R"([{"emoji":"❤️","count":1,"mine":true},{"emoji":"🔥","count":1,"mine":false}])"));

  // With limit=2 the answer holds the two newest messages, oldest first, so its last entry equals
  // the last entry of the full list.
  auto limited =
      server
          .call("GET", "/v2/comm/v1/conversations/" + direct + "/messages?limit=2", nullptr, token)
          .data();
  ASSERT_EQ(limited.size(), 2u);
  EXPECT_EQ(limited[1]["id"], messages.back()["id"]) << "the newest messages, oldest first";
  // A limit that is not a number is refused with 400.
  EXPECT_EQ(server
                .call("GET", "/v2/comm/v1/conversations/" + direct + "/messages?limit=abc", nullptr,
                      token)
                .status,
            400u);
}

TEST_F(DevserverApiShapes, ReadingClearsUnreadAndRecordsViews) {
  // Fresh users and a fresh direct chat keep the unread counts independent of the seeded data and
  // of other tests.
  auto alice = server.new_user("reader");
  auto bob = server.new_user("writer");
  const std::string chat = server.new_conversation("direct", {alice, bob});
  // The admin route posts as bob without his token. The second post's record is kept so its views
  // can be asked for later.
  server.admin("POST", "/admin/conversations/" + chat + "/messages",
               {{"sender", bob}, {"body", "one"}});
  auto posted = server
                    .admin("POST", "/admin/conversations/" + chat + "/messages",
                           {{"sender", bob}, {"body", "two"}})
                    .data();
  const std::string alice_token = server.sign_in(alice);
  // The new user's only conversation is this one, so index 0 is this chat, and both of bob's posts
  // count as unread.
  EXPECT_EQ(conversations(alice_token)[0]["unread"], 2);
  EXPECT_EQ(conversations(alice_token)[0]["title"], "User " + bob)
      << "a direct chat is titled by the other person";
  // Listing the messages marks them read for alice. That one call both clears unread and records
  // her view.
  server.call("GET", "/v2/comm/v1/conversations/" + chat + "/messages", nullptr, alice_token);
  EXPECT_EQ(conversations(alice_token)[0]["unread"], 0);

  // Bob, the sender, asks for the details and sees alice's view with its read time as a string.
  auto details = server
                     .call("GET",
                           "/v2/comm/v1/conversations/" + chat + "/messages/" +
                               posted["id"].get<std::string>() + "/details",
                           nullptr, server.sign_in(bob))
                     .data();
  ASSERT_EQ(details["views"].size(), 1u);
  EXPECT_EQ(details["views"][0]["nickname"], alice);
  EXPECT_TRUE(details["views"][0]["read_at"].is_string());
  EXPECT_TRUE(details["reactions"].is_array());
}

TEST_F(DevserverApiShapes, TopicsStartWithTheMainThreadAndSearchFindsByPhoneNicknameOrName) {
  const std::string token = server.sign_in("demo");
  auto topics =
      server
          .call("GET", "/v2/comm/v1/groups/" + id_titled(token, "Команда проекта") + "/topics",
                nullptr, token)
          .data();
  // The general thread always comes first in the topic list, the seeded group has at least four
  // topics, and demo may create more.
  EXPECT_EQ(topics["items"][0]["id"], "general");
  EXPECT_GE(topics["items"].size(), 4u);
  EXPECT_EQ(topics["can_create"], true);

  // Each percent-encoded query, covering the phone, nickname and name forms the test title names,
  // must find exactly one user: alice.
  for (const char* query : {"%2B7%20900%20000-00-02", "%40alice", "%D0%90%D0%BB%D0%B8%D1%81%D0%B0",
                            "%D0%B0%D0%BB%D0%B8%D1%81%D0%B0"}) {
    auto found = server.call("GET", std::string("/v2/comm/users/search?q=") + query, nullptr, token)
                     .data()["items"];
    ASSERT_EQ(found.size(), 1u) << query;
    EXPECT_EQ(found[0]["nickname"], "alice");
    EXPECT_EQ(found[0]["display_name"], "Алиса Смирнова");
  }
  // The query decodes to a lone percent sign. It is matched literally, so it finds nobody instead
  // of matching every user.
  auto wildcard = server.call("GET", "/v2/comm/users/search?q=%25", nullptr, token).data()["items"];
  EXPECT_TRUE(wildcard.empty()) << "% is no wildcard";
}

TEST_F(DevserverApiShapes, MalformedRequestsGetAClearAnswer) {
  // Bytes that form no HTTP request line still get an HTTP/1.1 400 answer with a readable reason;
  // rfind at 0 checks the prefix.
  const std::string answer = raw_exchange(server.port(), "NOT HTTP AT ALL\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
  EXPECT_NE(answer.find("Malformed HTTP request"), std::string::npos);
  // An invalid percent escape in the path is refused with 400 and a detail naming the encoding
  // problem.
  auto bad_escape = server.call("GET", "/v2/comm/v1/conversations/%zz/messages");
  EXPECT_EQ(bad_escape.status, 400u);
  EXPECT_EQ(bad_escape.data()["detail"], "Malformed percent-encoding in the path");
}

TEST_F(DevserverApiShapes, ReleaseFilesAndCorsForThePageOrigin) {
  auto version = http_request(server.port(), "GET", "/releases/messenger-version.json", "", "",
                              {{"Origin", "velk://localhost"}});
  EXPECT_EQ(version.status, 200u);
  EXPECT_EQ(version.data()["version"], "0.1.0");
  EXPECT_EQ(version.header("access-control-allow-origin"), "velk://localhost");
  // The latest file answers 204 with no content, and an encoded parent-directory path out of the
  // release folder answers 404.
  EXPECT_EQ(server.call("GET", "/releases/messenger-latest.json").status, 204u);
  EXPECT_EQ(server.call("GET", "/releases/..%2Fetc%2Fpasswd").status, 404u);

  // A preflight from the page origin gets 204, and its allowed headers include Authorization so
  // authenticated calls can follow.
  auto preflight =
      http_request(server.port(), "OPTIONS", "/v2/comm/v1/conversations", "", "",
                   {{"Origin", "velk://localhost"}, {"Access-Control-Request-Method", "GET"}});
  EXPECT_EQ(preflight.status, 204u);
  EXPECT_EQ(preflight.header("access-control-allow-origin"), "velk://localhost");
  EXPECT_NE(preflight.header("access-control-allow-headers").find("Authorization"),
            std::string::npos);
  // A different origin gets no allow-origin header at all, which the client reads as an empty
  // string.
  auto stranger = http_request(server.port(), "GET", "/releases/messenger-version.json", "", "",
                               {{"Origin", "https://evil.example"}});
  EXPECT_EQ(stranger.header("access-control-allow-origin"), "");
}

}  // namespace
}  // namespace velk::devserver::testing
