// The test controls: off without an admin token, faults, closing streams, expiring tokens.
#include <gtest/gtest.h>

#include "test_client.h"

namespace velk::devserver::testing {
namespace {

// Started without an admin token, this server has no admin routes at all, so even a request
// carrying an empty X-Admin-Token header gets 404 rather than 401.
TEST(DevserverAdmin, AbsentWithoutAnAdminTokenAndRefusedWithAWrongOne) {
  Options options;
  options.port = 0;
  options.password_cost = PasswordCost::minimum;
  auto plain = Server::start(options);
  ASSERT_TRUE(plain);
  EXPECT_EQ(
      http_request((*plain)->port(), "POST", "/admin/users", "{}", "", {{"X-Admin-Token", ""}})
          .status,
      404u);

  // The shared server does have an admin token, so both a wrong token and a missing header are
  // refused with 401.
  auto& server = TestServer::shared();
  EXPECT_EQ(
      http_request(server.port(), "POST", "/admin/ws/close", "", "", {{"X-Admin-Token", "guess"}})
          .status,
      401u);
  EXPECT_EQ(http_request(server.port(), "POST", "/admin/ws/close").status, 401u);
}

TEST(DevserverAdmin, FaultsHitTheNextRequestsOfTheirPathThenStop) {
  auto& server = TestServer::shared();
  const std::string token = server.sign_in("alice");
  // Two 503 failures are queued for the conversations path only, and the devices call just below
  // shows that other paths are not affected.
  ASSERT_EQ(server
                .admin("POST", "/admin/faults",
                       {{"path", "/v2/comm/v1/conversations"}, {"count", 2}, {"status", 503}})
                .status,
            200u);
  EXPECT_EQ(server.call("GET", "/v2/comm/devices", nullptr, token).status, 200u)
      << "other paths are untouched";
  for (int i = 0; i < 2; ++i) {
    auto failed = server.call("GET", "/v2/comm/v1/conversations", nullptr, token);
    EXPECT_EQ(failed.status, 503u);
    EXPECT_EQ(failed.data()["detail"], "Injected fault");
  }
  // Both queued failures have been used, so the same path answers normally again.
  EXPECT_EQ(server.call("GET", "/v2/comm/v1/conversations", nullptr, token).status, 200u);

  // A close fault drops the connection without an answer, which the test client reports as status
  // 0.
  server.admin("POST", "/admin/faults", {{"path", "/v2/comm/devices"}, {"close", true}});
  EXPECT_EQ(server.call("GET", "/v2/comm/devices", nullptr, token).status, 0u)
      << "closed without an answer";

  // A delay fault still answers 200, but only after at least 300 ms have passed.
  server.admin("POST", "/admin/faults", {{"path", "/v2/comm/devices"}, {"delay_ms", 300}});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(server.call("GET", "/v2/comm/devices", nullptr, token).status, 200u);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

  // 42 is not an HTTP status, so the fault is refused with 400 and nothing is queued.
  EXPECT_EQ(server.admin("POST", "/admin/faults", {{"path", "/x"}, {"status", 42}}).status, 400u);
}

TEST(DevserverAdmin, ClosingStreamsAndExpiringTokens) {
  auto& server = TestServer::shared();
  const auto user = server.new_user("expiring");
  const std::string token = server.sign_in(user);
  {
    EventClient stream(server.port(), token);
    ASSERT_TRUE(stream.connected());
    // Closing every stream from the admin side ends this connection even though its token stays
    // valid, which is why a new stream below can connect with the same token.
    ASSERT_EQ(server.admin("POST", "/admin/ws/close").status, 200u);
    EXPECT_TRUE(stream.closed_by_server());
  }
  EventClient stream(server.port(), token);
  ASSERT_TRUE(stream.connected());
  // Expiring the user's tokens closes the open stream and makes the old token fail with 401. The
  // device list still holds two entries: the sign-in above and the fresh one made on the next
  // line.
  ASSERT_EQ(server.admin("POST", "/admin/users/" + user + "/expire-tokens").status, 200u);
  EXPECT_TRUE(stream.closed_by_server());
  EXPECT_EQ(server.call("GET", "/v2/comm/v1/conversations", nullptr, token).status, 401u);
  EXPECT_EQ(server.call("GET", "/v2/comm/devices", nullptr, server.sign_in(user))
                .data()["devices"]
                .size(),
            2u)
      << "devices stay listed; signing in again works";
}

}  // namespace
}  // namespace velk::devserver::testing
