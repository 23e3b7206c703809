// The event stream: who receives which message, and when a stream or a token ends.
#include <gtest/gtest.h>

#include "test_client.h"

namespace velk::devserver::testing {
namespace {

class DevserverEvents : public ::testing::Test {
 protected:
  TestServer& server = TestServer::shared();
};

TEST_F(DevserverEvents, NewMessagesReachEveryConnectionOfEveryMemberOnly) {
  const auto sender = server.new_user("sender");
  const auto reader = server.new_user("reader");
  const auto outsider = server.new_user("outsider");
  const std::string group = server.new_conversation("group", {sender, reader});
  const std::string sender_token = server.sign_in(sender);
  const std::string reader_token = server.sign_in(reader);
  // The reader has two streams on separate sign-ins. The outsider's stream is opened to show it
  // receives nothing from the group.
  EventClient sender_stream(server.port(), sender_token);
  EventClient reader_desktop(server.port(), reader_token);
  EventClient reader_laptop(server.port(), server.sign_in(reader));
  EventClient outsider_stream(server.port(), server.sign_in(outsider));
  ASSERT_TRUE(sender_stream.connected() && reader_desktop.connected() && reader_laptop.connected());

  auto sent = server.call("POST", "/v2/comm/v1/conversations/" + group + "/messages",
                          {{"body", "to all"}}, sender_token);
  ASSERT_EQ(sent.status, 201u);
  // Every member connection gets the message event, the sender's own included, and is_own is true
  // only on the sender's stream.
  for (auto* stream : {&sender_stream, &reader_desktop, &reader_laptop}) {
    auto event = stream->next();
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["type"], "message");
    EXPECT_EQ((*event)["conversation_id"], group);
    EXPECT_EQ((*event)["message"]["id"], sent.data()["id"]);
    EXPECT_EQ((*event)["message"]["body"], "to all");
    EXPECT_EQ((*event)["message"]["is_own"], stream == &sender_stream);
  }

  const std::string other = server.new_conversation("direct", {reader, outsider});
  ASSERT_EQ(server
                .call("POST",
                      "/v2/comm/v1/conversations/" + group + "/messages/" +
                          sent.data()["id"].get<std::string>() + "/forward",
                      {{"target_conversation_id", other}}, reader_token)
                .status,
            201u);
  // The outsider's first event is the forwarded copy, which also shows the group message never
  // reached it.
  auto forwarded = outsider_stream.next();
  ASSERT_TRUE(forwarded) << "a forwarded copy is a new message";
  EXPECT_EQ((*forwarded)["conversation_id"], other);
  EXPECT_EQ((*forwarded)["message"]["is_own"], false);
  // The sender is not a member of the target chat, so nothing arrives within 300 ms.
  EXPECT_FALSE(sender_stream.next(std::chrono::milliseconds(300))) << "not a member of the target";
}

TEST_F(DevserverEvents, StreamNeedsAValidTokenAndEndsWithItsDevice) {
  // A bogus token fails the WebSocket upgrade. The raw upgrade request below shows that the
  // refusal is an ordinary 401 with a JSON detail.
  EXPECT_FALSE(EventClient(server.port(), "bogus").connected());
  auto refused = http_request(server.port(), "GET", "/v2/comm/ws?token=bogus", "", "",
                              {{"Connection", "Upgrade"},
                               {"Upgrade", "websocket"},
                               {"Sec-WebSocket-Version", "13"},
                               {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}});
  EXPECT_EQ(refused.status, 401u);
  EXPECT_EQ(refused.data()["detail"], "Invalid or expired token");
  const auto user = server.new_user("device");
  // The User-Agent header becomes the device name, which is how the loop below finds this
  // sign-in's device.
  auto laptop = http_request(server.port(), "POST", "/api/auth/login",
                             json({{"email", user}, {"password", "demo"}}).dump(), "",
                             {{"User-Agent", "Laptop"}});
  const std::string token = laptop.data()["token"];
  const std::string other_token = server.sign_in(user);
  EventClient stream(server.port(), token);
  ASSERT_TRUE(stream.connected());

  auto devices = server.call("GET", "/v2/comm/devices", nullptr, token).data()["devices"];
  ASSERT_EQ(devices.size(), 2u);
  std::string laptop_device;
  for (const auto& device : devices) {
    // Device ids are 32 characters long, and last_seen_at is a string.
    EXPECT_EQ(device["device_id"].get<std::string>().size(), 32u);
    EXPECT_TRUE(device["last_seen_at"].is_string());
    if (device["device_name"] == "Laptop") laptop_device = device["device_id"];
  }
  ASSERT_FALSE(laptop_device.empty());
  // Removing the laptop device with the other token closes its stream and revokes only its token.
  // Removing it a second time gets 404.
  ASSERT_EQ(server.call("DELETE", "/v2/comm/devices/" + laptop_device, nullptr, other_token).status,
            200u);
  const std::string first_device = laptop_device;
  EXPECT_TRUE(stream.closed_by_server());
  EXPECT_EQ(server.call("GET", "/v2/comm/v1/conversations", nullptr, token).data()["detail"],
            "Invalid or expired token");
  EXPECT_EQ(server.call("GET", "/v2/comm/v1/conversations", nullptr, other_token).status, 200u);
  EXPECT_EQ(server.call("DELETE", "/v2/comm/devices/" + first_device, nullptr, other_token).status,
            404u);
}

}  // namespace
}  // namespace velk::devserver::testing
