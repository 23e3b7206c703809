#include "host/net/http_get.h"

#include <gtest/gtest.h>

#include <future>

#include "host/net/tests/loopback_server.h"

namespace velk::net {
namespace {

using testing::http_answer;
using testing::LoopbackServer;
using testing::Reply;

struct Download {
  int status = 0;
  std::optional<std::uint64_t> length;
  std::string body;
  Result<int> outcome = Error{"not done"};
};

Download get_now(const std::string& url, bool accept_head = true, bool accept_chunks = true) {
  auto download = std::make_shared<Download>();
  auto done = std::make_shared<std::promise<void>>();
  http_get(url, HttpGetOptions{.headers = {"Accept: application/octet-stream"}},
           HttpGetCallbacks{
               .on_head =
                   [=](int status, std::optional<std::uint64_t> length) {
                     download->status = status;
                     download->length = length;
                     return accept_head;
                   },
               .on_chunk =
                   [=](std::string_view chunk) {
                     download->body.append(chunk);
                     return accept_chunks;
                   },
               .on_done =
                   [=](Result<int> outcome) {
                     download->outcome = std::move(outcome);
                     done->set_value();
                   },
           });
  done->get_future().wait();
  return *download;
}

TEST(HttpGet, StreamsTheBodyAndCanBeStopped) {
  LoopbackServer server([](const testing::ReceivedRequest& request) {
    if (request.request_line().starts_with("GET /moved"))
      return Reply{http_answer(302, "", {"Location: /file"})};
    Reply reply{"HTTP/1.1 200 OK\r\nContent-Length: 3000000\r\n\r\n"};
    reply.filler_bytes = 3000000;
    return reply;
  });
  Download whole = get_now(server.url("/moved"));
  ASSERT_TRUE(whole.outcome.ok()) << whole.outcome.error().text;
  EXPECT_EQ(*whole.outcome, 200);
  EXPECT_EQ(whole.length, 3000000u);
  EXPECT_EQ(whole.body, std::string(3000000, 'x'));
  EXPECT_EQ(server.requests().back().header("accept"), "application/octet-stream");

  for (bool stop_at_head : {true, false}) {
    Download stopped = get_now(server.url("/file"), !stop_at_head, stop_at_head);
    ASSERT_FALSE(stopped.outcome.ok());
    EXPECT_EQ(stopped.outcome.error().text, "cancelled");
    EXPECT_LT(stopped.body.size(), 3000000u);
  }

  Download unreachable =
      get_now("http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/file");
  ASSERT_FALSE(unreachable.outcome.ok());
  EXPECT_NE(unreachable.outcome.error().text.find(" | direct: "), std::string::npos);
}

}  // namespace
}  // namespace velk::net
