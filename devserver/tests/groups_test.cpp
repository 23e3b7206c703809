// A group's life: created, found in the catalogue, joined, left and deleted with its files.
#include <gtest/gtest.h>

#include "test_client.h"

namespace velk::devserver::testing {
namespace {

// Returns the group's catalogue entry as seen by token, or null when it is absent, so a deleted
// group can be checked with is_null.
json catalogue_entry(TestServer& server, const std::string& token, const std::string& id) {
  const json groups =
      server.call("GET", "/v2/comm/v1/groups/catalogue", nullptr, token).data()["groups"];
  for (const auto& entry : groups) {
    if (entry["id"] == id) return entry;
  }
  return nullptr;
}

TEST(DevserverGroups, OpenGroupsAreJoinedFromTheCatalogueAndDeletedByTheirOwner) {
  auto& server = TestServer::shared();
  const std::string owner = server.sign_in(server.new_user("founder"));
  const std::string guest = server.sign_in(server.new_user("guest"));
  // The title's surrounding spaces are trimmed. A channel's default permissions deny sending, so a
  // member who joins gets 403 when posting.
  auto created = server.call("POST", "/v2/comm/v1/groups",
                             {{"title", "  Кофе  "},
                              {"kind", "channel"},
                              {"visibility", "open"},
                              {"join_mode", "free"},
                              {"description", ""}},
                             owner);
  ASSERT_EQ(created.status, 201u) << created.body;
  const json group = created.data()["group"];
  const std::string id = group["id"];
  EXPECT_EQ(group["title"], "Кофе");
  EXPECT_EQ(group["my_role"], "owner");
  EXPECT_EQ(group["default_permissions"]["send_messages"], false) << "members read a channel";

  // is_member follows join and leave, and members_count counts the owner plus the guest.
  EXPECT_EQ(catalogue_entry(server, guest, id)["is_member"], false);
  ASSERT_EQ(server.call("POST", "/v2/comm/v1/groups/" + id + "/join", nullptr, guest).status, 200u);
  EXPECT_EQ(catalogue_entry(server, guest, id)["is_member"], true);
  EXPECT_EQ(catalogue_entry(server, guest, id)["members_count"], 2);
  EXPECT_EQ(
      server.call("POST", "/v2/comm/v1/conversations/" + id + "/messages", {{"body", "hi"}}, guest)
          .status,
      403u);
  ASSERT_EQ(server.call("POST", "/v2/comm/v1/groups/" + id + "/leave", nullptr, guest).status,
            200u);
  EXPECT_EQ(catalogue_entry(server, guest, id)["is_member"], false);

  // After the owner deletes the group, it answers 404 and drops out of the catalogue.
  ASSERT_EQ(server.call("DELETE", "/v2/comm/v1/groups/" + id, nullptr, owner).status, 200u);
  EXPECT_EQ(server.call("GET", "/v2/comm/v1/groups/" + id, nullptr, owner).status, 404u);
  EXPECT_TRUE(catalogue_entry(server, guest, id).is_null());
}

TEST(DevserverGroups, ApprovalFilesARequestAndBadSettingsAreRefused) {
  auto& server = TestServer::shared();
  const std::string owner = server.sign_in(server.new_user("host"));
  const std::string id = server
                             .call("POST", "/v2/comm/v1/groups",
                                   {{"title", "Клуб"},
                                    {"kind", "group"},
                                    {"visibility", "open"},
                                    {"join_mode", "approval"}},
                                   owner)
                             .data()["group"]["id"];
  // With approval mode, joining answers 202 with a pending status instead of adding the member.
  auto join = server.call("POST", "/v2/comm/v1/groups/" + id + "/join", nullptr,
                          server.sign_in(server.new_user("asker")));
  EXPECT_EQ(join.status, 202u);
  EXPECT_EQ(join.data()["status"], "pending");

  // An empty title, the kind saved, and an unknown visibility are each refused with 400.
  for (const json& body :
       {json{{"title", ""}, {"kind", "group"}}, json{{"title", "X"}, {"kind", "saved"}},
        json{{"title", "X"}, {"kind", "group"}, {"visibility", "secret"}}}) {
    EXPECT_EQ(server.call("POST", "/v2/comm/v1/groups", body, owner).status, 400u) << body.dump();
  }
  // The group route refuses a direct chat's id with 404, so direct chats cannot be read as groups.
  EXPECT_EQ(
      server
          .call("GET", "/v2/comm/v1/groups/" + server.new_conversation("direct", {"demo", "bob"}),
                nullptr, server.sign_in("demo"))
          .status,
      404u)
      << "a direct chat is no group";
}

}  // namespace
}  // namespace velk::devserver::testing
