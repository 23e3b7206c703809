#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <future>
#include <thread>

#include "host/net/exchange.h"
#include "host/net/tests/loopback_server.h"

namespace velk::net {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::Reply;

constexpr std::uint64_t kBodyBytes = 100000;

// A video-like answer: the head and `sent` bytes of the body, then (when `stall`) nothing more
// on a connection that stays open.
Reply partial_answer(std::uint64_t sent, bool stall) {
  Reply reply{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBodyBytes) + "\r\n\r\n"};
  reply.filler_bytes = sent;
  reply.hold_open = stall;
  return reply;
}

struct Outcome {
  std::uint64_t body_bytes = 0;
  bool answered = false;
  bool ok = false;
  std::string failure;
};

// One GET without an overall timeout and with a one-second stall limit. When `pause_for` is not
// zero, the first chunk pauses the transfer (as the proxy does when its client reads slowly) and
// it is resumed that much later.
Outcome get_with_stall_limit(const std::string& url, std::chrono::milliseconds pause_for) {
  struct State {
    Outcome outcome;
    bool paused = false;
    std::promise<void> paused_once;
    std::promise<void> done;
  };
  auto state = std::make_shared<State>();
  auto build = [url] {
    OutgoingRequest request;
    request.url = url;
    request.stall_limit = 1s;
    return request;
  };
  ExchangeEvents events{
      .on_head = [state](const ResponseHead&) { state->outcome.answered = true; },
      .on_body =
          [state, pause_for](std::string_view chunk) {
            if (pause_for.count() > 0 && !state->paused) {
              state->paused = true;
              state->paused_once.set_value();
              return false;
            }
            state->outcome.body_bytes += chunk.size();
            return true;
          },
      .on_unanswered =
          [state](std::string, std::string direct) {
            state->outcome.failure = std::move(direct);
            state->done.set_value();
          },
      .on_finished =
          [state](TransferEnd end) {
            state->outcome.ok = end.ok;
            state->outcome.failure = std::move(end.description);
            state->done.set_value();
          },
  };
  auto exchange = Exchange::start(curl_loop(), ClientPair::process_wide(), build, events);
  if (pause_for.count() > 0) {
    state->paused_once.get_future().wait();
    std::this_thread::sleep_for(pause_for);
    boost::asio::post(curl_loop().strand(), [exchange] { exchange->resume(); });
  }
  if (state->done.get_future().wait_for(60s) != std::future_status::ready)
    throw std::runtime_error("the transfer never ended");
  return state->outcome;
}

TEST(StallLimit, EndsATransferThatStopsMovingButNotOneThatIsPaused) {
  struct Case {
    const char* name;
    Reply reply;
    std::chrono::milliseconds pause_for;
    bool ok;
  } cases[] = {
      {"stalls before the head", Reply{.bytes = "", .hold_open = true}, 0ms, false},
      {"stalls within the body", partial_answer(1000, true), 0ms, false},
      {"paused longer than the limit", partial_answer(kBodyBytes, false), 2500ms, true},
  };
  for (const auto& c : cases) {
    LoopbackServer server([&](const testing::ReceivedRequest&) { return c.reply; });
    Outcome outcome = get_with_stall_limit(server.url("/clip"), c.pause_for);
    EXPECT_EQ(outcome.ok, c.ok) << c.name << ": " << outcome.failure;
    if (c.ok) {
      EXPECT_EQ(outcome.body_bytes, kBodyBytes) << c.name;
    }
  }
}

}  // namespace
}  // namespace velk::net
