// Who may do what: tokens, membership, roles, the five member rights, history policy, and the
// per-user state (preferences, folders) that nobody else may touch.
#include <gtest/gtest.h>

#include "test_client.h"

namespace velk::devserver::testing {
namespace {

// Gives each test a new owner, member and outsider on the shared server, a group that holds the
// owner and the member, a signed-in token for each of the three, and one message from the owner.
// Tests send requests through `as` with one of those tokens and check the status and `detail` text
// that come back. The server lives for the whole test binary, so state from earlier tests remains.
// Each test therefore works only with the users and groups its own fixture made.
class DevserverPermissions : public ::testing::Test {
 protected:
  // The users must exist before the group names them as members, and sign-in needs those users.
  // The message goes through the admin route, so it exists no matter what rights members have.
  void SetUp() override {
    owner = server.new_user("owner");
    member = server.new_user("member");
    outsider = server.new_user("outsider");
    group = server.new_conversation("group", {owner, member});
    owner_token = server.sign_in(owner);
    member_token = server.sign_in(member);
    outsider_token = server.sign_in(outsider);
    message = post(owner, "hello");
  }

  // Posts through the admin API with an explicit sender, so no token or member right is checked.
  // Records a test failure unless the answer is 201, then returns the new message id.
  std::string post(const std::string& sender, const std::string& body) {
    auto answer = server.admin("POST", "/admin/conversations/" + group + "/messages",
                               {{"sender", sender}, {"body", body}});
    EXPECT_EQ(answer.status, 201u) << answer.body;
    return answer.data()["id"];
  }
  // An empty token sends no Authorization header, and a null body sends an empty body.
  HttpAnswer as(const std::string& token, const std::string& method, const std::string& path,
                const json& body = nullptr) {
    return server.call(method, path, body, token);
  }
  // The group's message list. It serves for listing and posting, and as the prefix of every
  // per-message route below.
  std::string messages() { return "/v2/comm/v1/conversations/" + group + "/messages"; }

  // The reference is shared by every test, and nothing the fixture creates is ever deleted.
  TestServer& server = TestServer::shared();
  std::string owner, member, outsider, group, owner_token, member_token, outsider_token, message;
};

// Each case pairs one request with the exact status and `detail` text the server must give.
// Together they cover refusals for authentication, membership, unknown ids, bad bodies and missing
// rights.
TEST_F(DevserverPermissions, TokensMembershipIdsAndBodiesGiveTheirStatuses) {
  struct Case {
    std::string token;
    const char* method;
    std::string path;
    json body;
    unsigned status;
    const char* detail;
  };
  // The `abc%2F1` id holds an encoded slash, and it must still reach the conversation route and
  // fail as an unknown conversation. The prefs case sends two flags at once to trigger the
  // exactly-one rule. The last case is a path with no route at all.
  const Case cases[] = {
      {"", "GET", "/v2/comm/v1/conversations", nullptr, 401, "Not authenticated"},
      {"not-a-token", "GET", "/v2/comm/v1/conversations", nullptr, 401, "Invalid or expired token"},
      {outsider_token, "GET", messages(), nullptr, 403,
       "You are not a member of this conversation"},
      {outsider_token,
       "POST",
       messages(),
       {{"body", "hi"}},
       403,
       "You are not a member of this conversation"},
      {member_token, "GET", "/v2/comm/v1/conversations/999999/messages", nullptr, 404,
       "Conversation not found"},
      {member_token, "GET", "/v2/comm/v1/conversations/abc%2F1/messages", nullptr, 404,
       "Conversation not found"},
      {member_token, "DELETE", messages() + "/999999", nullptr, 404, "Message not found"},
      {member_token,
       "POST",
       messages(),
       {{"text", "no body field"}},
       400,
       "Field `body` is required"},
      {member_token,
       "POST",
       messages(),
       {{"body", "  "}},
       400,
       "A message needs text or attachments"},
      {member_token, "POST", messages(), {{"body", 5}}, 400, "Field `body` must be a string"},
      {member_token,
       "POST",
       messages(),
       {{"body", "x"}, {"reply_id", "999999"}},
       404,
       "Message to reply to not found"},
      {member_token,
       "POST",
       messages(),
       {{"body", "x"}, {"topic_id", "999999"}},
       404,
       "Topic not found"},
      {member_token,
       "PATCH",
       messages() + "/" + message,
       {{"body", "mine now"}},
       403,
       "Only the author may edit a message"},
      {member_token, "DELETE", messages() + "/" + message, nullptr, 403,
       "Only the author, the owner or an admin may delete a message"},
      {member_token, "POST", messages() + "/" + message + "/pin", nullptr, 403,
       "Only the owner or an admin may do this"},
      {member_token,
       "PATCH",
       "/v2/comm/v1/groups/" + group,
       {{"title", "Mine"}},
       403,
       "Only the owner or an admin may do this"},
      {member_token,
       "POST",
       "/v2/comm/v1/groups/" + group + "/topics",
       {{"title", "T"}},
       403,
       "Only the owner or an admin may create topics"},
      {member_token, "POST", "/v2/comm/v1/groups/" + group + "/invites", nullptr, 403,
       "You may not invite users here"},
      {member_token, "DELETE", "/v2/comm/v1/groups/" + group, nullptr, 403,
       "Only the owner may delete the group"},
      {owner_token, "POST", "/v2/comm/v1/groups/" + group + "/leave", nullptr, 403,
       "The owner cannot leave the group; delete it instead"},
      {owner_token,
       "PATCH",
       "/v2/comm/v1/groups/" + group,
       {{"join_mode", "anyone"}},
       400,
       "Field `join_mode` must be one of: invite, approval, free"},
      {outsider_token, "POST", "/v2/comm/v1/groups/" + group + "/join", nullptr, 403,
       "This group admits members by invitation only"},
      {outsider_token, "GET", "/v2/comm/v1/groups/" + group, nullptr, 403,
       "You are not a member of this group"},
      {member_token,
       "PATCH",
       "/v2/comm/v1/conversations/" + group + "/prefs",
       {{"muted", true}, {"hidden", true}},
       400,
       "Give exactly one of `muted`, `archived`, `hidden`"},
      {member_token, "GET", "/v2/comm/v1/nothing-here", nullptr, 404, "Not found"},
  };
  // The method and path are streamed into each failure, so a failing case can be told from the
  // others.
  for (const auto& c : cases) {
    auto answer = as(c.token, c.method, c.path, c.body);
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path << ": " << answer.body;
    EXPECT_EQ(answer.data()["detail"], c.detail) << c.method << " " << c.path;
  }
  // Only the setup message should remain. The count of 1 shows that no refused POST stored
  // anything and that the refused DELETE removed nothing.
  EXPECT_EQ(as(member_token, "GET", messages()).data().size(), 1u)
      << "nothing was written by the refused requests";
}

TEST_F(DevserverPermissions, InvitationLinksAdmitWhoeverHoldsThem) {
  // The title holds HTML tags so that the invite page can be checked for escaping below.
  server.admin("PATCH", "/admin/conversations/" + group, {{"title", "<b>Team</b>"}});
  auto invite = as(owner_token, "POST", "/v2/comm/v1/groups/" + group + "/invites").data();
  const std::string url = invite["url"];
  const std::string code = invite["code"];
  // The link is the service's public origin, then `/invite/`, then the code.
  EXPECT_EQ(url, server.service().public_origin + "/invite/" + code);
  // The invite page is fetched with no token, so anyone who holds the code can open it.
  auto page = server.call("GET", "/invite/" + code);
  EXPECT_EQ(page.status, 200u);
  EXPECT_NE(page.body.find("&lt;b&gt;Team&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(page.body.find("<b>Team"), std::string::npos);

  // An unknown code gives 404 before the real one is tried.
  EXPECT_EQ(as(outsider_token, "POST", "/v2/comm/v1/invites/nope/accept").status, 404u);
  // The invite admits the outsider even though the group's default join mode refuses a plain join,
  // as the first test shows.
  ASSERT_EQ(as(outsider_token, "POST", "/v2/comm/v1/invites/" + code + "/accept").status, 200u);
  EXPECT_EQ(as(outsider_token, "GET", "/v2/comm/v1/groups/" + group).data()["group"]["my_role"],
            "member");
}

TEST_F(DevserverPermissions, DefaultPermissionsBindPlainMembersButNotManagers) {
  // Takes away the rights to send, react and comment, and grants the rights to send media and to
  // invite.
  ASSERT_EQ(as(owner_token, "PATCH", "/v2/comm/v1/groups/" + group,
               {{"default_permissions",
                 {{"send_messages", false},
                  {"add_reactions", false},
                  {"add_comments", false},
                  {"send_media", true},
                  {"invite_users", true}}}})
                .status,
            200u);
  EXPECT_EQ(as(member_token, "POST", messages(), {{"body", "hi"}}).status, 403u);
  EXPECT_EQ(
      as(member_token, "POST", messages() + "/" + message + "/reactions", {{"emoji", "👍"}}).status,
      403u);
  // The member now gets 201 where the first test got 403, because `invite_users` is granted.
  EXPECT_EQ(as(member_token, "POST", "/v2/comm/v1/groups/" + group + "/invites", nullptr).status,
            201u);
  // The owner still posts, even as a reply, because default permissions bind only plain members.
  EXPECT_EQ(
      as(owner_token, "POST", messages(), {{"body", "owners may"}, {"reply_id", message}}).status,
      201u);

  auto record = as(member_token, "GET", "/v2/comm/v1/groups/" + group).data()["group"];
  EXPECT_EQ(record["my_role"], "member");
  EXPECT_EQ(record["can_manage"], false);
  EXPECT_EQ(record["default_permissions"]["send_messages"], false);
  EXPECT_EQ(record["default_permissions"]["invite_users"], true);
}

TEST_F(DevserverPermissions, ReactionsToggleAndPinsShowInTheListDescription) {
  const std::string reactions = messages() + "/" + message + "/reactions";
  // The first POST of an emoji by a user adds that user's reaction and reports `mine` as true.
  EXPECT_EQ(as(member_token, "POST", reactions, {{"emoji", "🔥"}}).data()["mine"], true);
  EXPECT_EQ(as(owner_token, "POST", reactions, {{"emoji", "🔥"}}).data()["mine"], true);
  // As seen by the member: two users reacted with the same emoji, and one of them is the caller.
  auto listed = as(member_token, "GET", messages()).data()[0]["reactions"];
  EXPECT_EQ(listed, json::parse(R"([{"emoji":"🔥","count":2,"mine":true}])"));
  // The same POST a second time removes the member's reaction, and the count falls from 2 to the
  // owner's 1.
  EXPECT_EQ(as(member_token, "POST", reactions, {{"emoji", "🔥"}}).data()["mine"], false);
  EXPECT_EQ(as(member_token, "GET", messages()).data()[0]["reactions"][0]["count"], 1);

  EXPECT_EQ(as(owner_token, "POST", messages() + "/" + message + "/pin").data()["pinned"], true);
  // The member belongs only to this group, so item 0 is this group. Its description shows the text
  // of the pinned message.
  auto list = as(member_token, "GET", "/v2/comm/v1/conversations").data()["items"];
  EXPECT_EQ(list[0]["description"], "hello");
  // Once the pinned message is deleted, the description becomes empty.
  as(owner_token, "DELETE", messages() + "/" + message);
  EXPECT_EQ(as(member_token, "GET", "/v2/comm/v1/conversations").data()["items"][0]["description"],
            "");
}

TEST_F(DevserverPermissions, SinceJoinHidesOlderMessagesFromNewMembers) {
  // An open group with free joining lets the outsider join without an invite. `since_join` limits
  // which history the outsider sees.
  server.admin("PATCH", "/admin/conversations/" + group,
               {{"history_policy", "since_join"}, {"visibility", "open"}, {"join_mode", "free"}});
  ASSERT_EQ(as(outsider_token, "POST", "/v2/comm/v1/groups/" + group + "/join").status, 200u);
  // The setup message was written before the join, so the outsider sees none.
  EXPECT_TRUE(as(outsider_token, "GET", messages()).data().empty());
  // Reacting to a hidden message gives 404 rather than 403, so the message looks as if it does not
  // exist.
  EXPECT_EQ(as(outsider_token, "POST", messages() + "/" + message + "/reactions", {{"emoji", "👍"}})
                .status,
            404u);
  post(owner, "after joining");
  auto seen = as(outsider_token, "GET", messages()).data();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["body"], "after joining");
  // The member, who was there from the start, still sees both messages.
  EXPECT_EQ(as(member_token, "GET", messages()).data().size(), 2u);

  ASSERT_EQ(as(outsider_token, "POST", "/v2/comm/v1/groups/" + group + "/leave").status, 200u);
  // After leaving, the outsider is no longer a member and gets 403.
  EXPECT_EQ(as(outsider_token, "GET", messages()).status, 403u);
}

TEST_F(DevserverPermissions, ArchivedAndHiddenConversationsLeaveOnlyThatUsersList) {
  // Reports whether this group appears in the list as seen by the given token.
  auto listed = [&](const std::string& token) {
    const json list = as(token, "GET", "/v2/comm/v1/conversations").data();
    for (const auto& item : list["items"]) {
      if (item["id"] == group) return true;
    }
    return false;
  };
  const std::string prefs = "/v2/comm/v1/conversations/" + group + "/prefs";
  // Each PATCH names a single flag, as the exactly-one rule requires. A muted conversation stays
  // in the list and carries `muted: true`.
  ASSERT_EQ(as(member_token, "PATCH", prefs, {{"muted", true}}).status, 200u);
  EXPECT_EQ(as(member_token, "GET", "/v2/comm/v1/conversations").data()["items"][0]["muted"], true);
  // Archiving removes the group from the member's list only, and the owner still sees it.
  ASSERT_EQ(as(member_token, "PATCH", prefs, {{"archived", true}}).status, 200u);
  EXPECT_FALSE(listed(member_token));
  EXPECT_TRUE(listed(owner_token));
  // Hiding by the owner removes the group from the owner's list as well.
  ASSERT_EQ(as(owner_token, "PATCH", prefs, {{"hidden", true}}).status, 200u);
  EXPECT_FALSE(listed(owner_token));
}

TEST_F(DevserverPermissions, FoldersBelongToTheirUser) {
  auto folder = as(member_token, "POST", "/v2/comm/v1/folders", {{"name", "Work"}}).data()["item"];
  const std::string path = "/v2/comm/v1/folders/" + folder["id"].get<std::string>();
  EXPECT_EQ(as(member_token, "POST", path + "/items", {{"conversation_id", group}}).status, 200u);
  // Another user's folder answers 404 rather than 403, so the outsider cannot even tell that it
  // exists.
  EXPECT_EQ(as(outsider_token, "POST", path + "/items", {{"conversation_id", group}}).status, 404u);
  EXPECT_EQ(as(outsider_token, "PATCH", path, {{"name", "Mine"}}).status, 404u);
  // A name made only of blanks is refused.
  EXPECT_EQ(as(member_token, "PATCH", path, {{"name", "  "}}).status, 400u);
  // The conversation list also carries the caller's folders, each with the ids of its
  // conversations.
  auto folders = as(member_token, "GET", "/v2/comm/v1/conversations").data()["folders"];
  EXPECT_EQ(folders, json::parse(R"([{"id":")" + folder["id"].get<std::string>() +
                                 R"(","name":"Work","conv_ids":[")" + group + R"("]}])"));
  EXPECT_EQ(as(member_token, "DELETE", path + "/items/" + group).status, 200u);
  // Removing the same conversation a second time gives 404.
  EXPECT_EQ(as(member_token, "DELETE", path + "/items/" + group).status, 404u);
  EXPECT_EQ(as(member_token, "DELETE", path).status, 200u);
  EXPECT_TRUE(as(member_token, "GET", "/v2/comm/v1/conversations").data()["folders"].empty());
}

TEST_F(DevserverPermissions, ForwardCopiesIntoAnotherConversationAndMovesWithinOne) {
  ASSERT_EQ(as(owner_token, "POST", "/v2/comm/v1/groups/" + group + "/topics",
               {{"title", "Releases"}, {"icon", "📌"}})
                .status,
            201u);
  auto topics = as(member_token, "GET", "/v2/comm/v1/groups/" + group + "/topics").data()["items"];
  // The new topic is expected in second place in the group's topic list.
  const std::string topic = topics[1]["id"];
  // A second conversation that holds the member and the outsider but not the owner.
  const std::string other = server.new_conversation("direct", {member, outsider});

  // Forwarding into the same conversation with a topic moves the message: status 200, and the
  // single message now carries that topic.
  auto moved = as(owner_token, "POST", messages() + "/" + message + "/forward",
                  {{"target_conversation_id", group}, {"target_topic_id", topic}});
  ASSERT_EQ(moved.status, 200u) << moved.body;
  EXPECT_EQ(as(member_token, "GET", messages()).data()[0]["topic_id"], topic);

  // The outsider is not a member of the source group, so the forward is refused.
  EXPECT_EQ(as(outsider_token, "POST", messages() + "/" + message + "/forward",
               {{"target_conversation_id", other}})
                .status,
            403u);
  // Forwarding into another conversation creates a copy there and answers 201.
  auto copied = as(member_token, "POST", messages() + "/" + message + "/forward",
                   {{"target_conversation_id", other}});
  ASSERT_EQ(copied.status, 201u) << copied.body;
  auto in_other =
      as(outsider_token, "GET", "/v2/comm/v1/conversations/" + other + "/messages").data();
  ASSERT_EQ(in_other.size(), 1u);
  EXPECT_EQ(in_other[0]["body"], "hello");
  // The copy's sender name is the forwarder's, following the "User <nickname>" pattern that
  // `new_user` sets.
  EXPECT_EQ(in_other[0]["sender_name"], "User " + member);
  EXPECT_EQ(as(member_token, "GET", messages()).data().size(), 1u) << "the original stays";
  // The topic belongs to the group, not to the target conversation, so naming it here gives 404.
  EXPECT_EQ(as(member_token, "POST", messages() + "/" + message + "/forward",
               {{"target_conversation_id", other}, {"target_topic_id", topic}})
                .status,
            404u);
}

}  // namespace
}  // namespace velk::devserver::testing
