// Fan-out delay of the stand-in service's event stream: one member sends messages over REST
// while CONNECTIONS event-stream connections of other members wait for them. Prints the send's
// own round trip next to the delay until every connection has the event.
//   velk-devserver-event-latency PORT ADMIN_TOKEN [CONNECTIONS=200] [MESSAGES=50]
// clang-format off
#include <utility>  // first: this Boost.Asio needs std::exchange declared
// clang-format on
#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

// One extra user, index 0, sends. Connections are spread over users 1..kUsers by `i % kUsers`, so
// 200 connections give 10 per user.
constexpr int kUsers = 20;

// Each call opens its own connection. Any status of 300 or above prints the answer and ends the
// process, so a failed setup step stops the run. A body that is not JSON comes back as a discarded
// value.
json call(std::uint16_t port, const std::string& method, const std::string& target,
          const json& body, const std::string& token, const std::string& admin = "") {
  net::io_context io;
  net::ip::tcp::socket socket(io);
  socket.connect({net::ip::make_address("127.0.0.1"), port});
  http::request<http::string_body> request(http::string_to_verb(method), target, 11);
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::content_type, "application/json");
  if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
  if (!admin.empty()) request.set("X-Admin-Token", admin);
  request.body() = body.is_null() ? "" : body.dump();
  request.prepare_payload();
  http::write(socket, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(socket, buffer, response);
  if (response.result_int() >= 300) {
    std::fprintf(stderr, "%s %s: %u %s\n", method.c_str(), target.c_str(), response.result_int(),
                 response.body().c_str());
    std::exit(1);
  }
  return json::parse(response.body(), nullptr, false);
}

// Listeners are held through unique_ptr, so their addresses stay fixed while pending reads refer
// to them.
struct Listener {
  explicit Listener(net::io_context& io) : ws(io) {}
  websocket::stream<net::ip::tcp::socket> ws;
  beast::flat_buffer buffer;
};

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Picks by index floor(p·(n−1)) in a sorted copy: with 50 values and p = 0.95, 0.95·49 = 46.55,
// which gives index 46.
double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * (values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PORT ADMIN_TOKEN [CONNECTIONS] [MESSAGES]\n", argv[0]);
    return 2;
  }
  const auto port = static_cast<std::uint16_t>(std::stoi(argv[1]));
  const std::string admin = argv[2];
  const int connections = argc > 3 ? std::stoi(argv[3]) : 200;
  const int messages = argc > 4 ? std::stoi(argv[4]) : 50;

  // A clock-based stamp keeps nicknames from clashing with those of earlier runs.
  const std::string stamp = std::to_string(Clock::now().time_since_epoch().count() % 1000000);
  std::vector<std::string> names, tokens;
  for (int i = 0; i <= kUsers; ++i) {
    names.push_back("bench_" + stamp + "_" + std::to_string(i));
    call(port, "POST", "/admin/users", {{"nickname", names.back()}, {"password", "bench"}}, "",
         admin);
    tokens.push_back(call(port, "POST", "/api/auth/login",
                          {{"email", names.back()}, {"password", "bench"}}, "")["token"]);
  }
  const std::string group =
      call(port, "POST", "/admin/conversations",
           {{"kind", "group"}, {"title", "bench"}, {"members", names}}, "", admin)["id"];

  net::io_context io;
  std::vector<std::unique_ptr<Listener>> listeners;
  // arrivals[m][c] is the time connection c received its m-th frame.
  std::vector<std::vector<Clock::time_point>> arrivals(messages,
                                                       std::vector<Clock::time_point>(connections));
  std::atomic<int> received{0};
  // `count` is the number of frames this connection has already received, and frame number m is
  // taken to be the event for message m. Frames past `messages` are counted but not timed. A read
  // error quietly ends that connection's chain.
  std::function<void(int, int)> read = [&](int index, int count) {
    auto& listener = *listeners[index];
    listener.ws.async_read(listener.buffer,
                           [&, index, count](beast::error_code error, std::size_t) {
                             if (error) return;
                             const auto now = Clock::now();
                             listener.buffer.consume(listener.buffer.size());
                             if (count < messages) arrivals[count][index] = now;
                             ++received;
                             read(index, count + 1);
                           });
  };
  // Every connection is opened and its first read queued before the runner thread starts running
  // them.
  for (int i = 0; i < connections; ++i) {
    listeners.push_back(std::make_unique<Listener>(io));
    listeners.back()->ws.next_layer().connect({net::ip::make_address("127.0.0.1"), port});
    listeners.back()->ws.handshake("127.0.0.1", "/v2/comm/ws?token=" + tokens[1 + i % kUsers]);
    read(i, 0);
  }
  std::thread runner([&] { io.run(); });

  std::vector<double> round_trips, fan_out, per_connection;
  // Times the POST round trip, then waits until `received` reaches (m+1)·connections, meaning
  // every connection has one more frame. Timing starts before the POST, so delivery includes the
  // send.
  for (int m = 0; m < messages; ++m) {
    const auto start = Clock::now();
    call(port, "POST", "/v2/comm/v1/conversations/" + group + "/messages",
         {{"body", "bench " + std::to_string(m)}}, tokens[0]);
    round_trips.push_back(millis(Clock::now() - start));
    while (received.load() < (m + 1) * connections)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    // The latest arrival marks the moment when all connections had the event.
    const auto last = *std::max_element(arrivals[m].begin(), arrivals[m].end());
    fan_out.push_back(millis(last - start));
    for (const auto& arrival : arrivals[m]) per_connection.push_back(millis(arrival - start));
  }
  // Closing the sockets makes the pending reads fail, so their chains end before the context is
  // stopped and joined.
  for (auto& listener : listeners) {
    beast::error_code ignored;
    listener->ws.next_layer().close(ignored);
  }
  io.stop();
  runner.join();

  std::printf("event fan-out to %d connections, %d messages\n", connections, messages);
  std::printf("  send round trip (peer):         median %.2f ms  p95 %.2f ms\n",
              percentile(round_trips, 0.5), percentile(round_trips, 0.95));
  std::printf("  send to event, per connection:  median %.2f ms  p95 %.2f ms\n",
              percentile(per_connection, 0.5), percentile(per_connection, 0.95));
  std::printf("  send to event on all of them:   median %.2f ms  p95 %.2f ms\n",
              percentile(fan_out, 0.5), percentile(fan_out, 0.95));
  // A ratio above 1 means delivering the event to all connections took longer than the sender's
  // own round trip.
  std::printf("  ratio all-delivered / round trip (median): %.2f\n",
              percentile(fan_out, 0.5) / percentile(round_trips, 0.5));
  return 0;
}
