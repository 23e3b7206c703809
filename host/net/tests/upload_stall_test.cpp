#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "host/net/tests/loopback_server.h"
#include "host/net/tests/run_sync.h"

namespace velk::net {
namespace {

using namespace std::chrono_literals;

// A server on 127.0.0.1 that takes one request `pace` bytes at a time, one such read every
// `tick`, and answers 201 once it has read everything; or, with `stop_after`, stops reading
// there and holds the connection open without a word.
class SlowReader {
 public:
  SlowReader(std::size_t pace, std::chrono::milliseconds tick, std::size_t stop_after = SIZE_MAX)
      : pace_(pace), tick_(tick), stop_after_(stop_after) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int small = 16 * 1024;  // so that a stalled reader stops the sender soon
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~SlowReader() {
    stopping_ = true;
    thread_.join();
    close(listener_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/upload"; }

 private:
  // Waits up to `tick` for `fd` to be readable; false once the server is stopping.
  bool wait_readable(int fd) {
    pollfd watch{.fd = fd, .events = POLLIN, .revents = 0};
    while (!stopping_)
      if (poll(&watch, 1, static_cast<int>(tick_.count())) > 0) return true;
    return false;
  }

  void serve() {
    if (!wait_readable(listener_)) return;
    int connection = accept(listener_, nullptr, nullptr);
    std::string received;
    std::vector<char> buffer(pace_);
    while (received.size() < stop_after_ && !request_complete(received) &&
           wait_readable(connection)) {
      ssize_t count = recv(connection, buffer.data(), buffer.size(), 0);
      if (count <= 0) break;
      received.append(buffer.data(), static_cast<std::size_t>(count));
      std::this_thread::sleep_for(tick_);
    }
    if (request_complete(received)) {
      std::string answer = testing::http_answer(201, R"({"id":"slow"})");
      send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
    while (!stopping_) std::this_thread::sleep_for(tick_);  // open, and reading nothing more
    close(connection);
  }

  static bool request_complete(const std::string& received) {
    auto head_end = received.find("\r\n\r\n");
    auto length_at = received.find("Content-Length: ");
    if (head_end == std::string::npos || length_at == std::string::npos) return false;
    std::size_t length = std::stoul(received.substr(length_at + 16));
    return received.size() >= head_end + 4 + length;
  }

  const std::size_t pace_;
  const std::chrono::milliseconds tick_;
  const std::size_t stop_after_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

TEST(UploadStall, AnUploadThatKeepsMovingFinishesOneThatStopsFails) {
  const UploadSettings settings{.service = {"https://svc.example"}, .stall_limit = 1s};
  {
    // Some 2 s in all, twice the stall limit.
    SlowReader server(32 * 1024, 100ms);
    auto result = testing::upload_now(
        UploadArgs{
            server.url(), {}, "slow.bin", "application/octet-stream", std::string(600000, 's')},
        settings);
    ASSERT_TRUE(result.ok()) << result.error().text;
    EXPECT_EQ(result->status, 201);
  }
  {
    SlowReader server(64 * 1024, 1ms, 256 * 1024);
    auto result = testing::upload_now(
        UploadArgs{
            server.url(), {}, "big.bin", "application/octet-stream", std::string(32 << 20, 'b')},
        settings);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().text.starts_with("Ошибка загрузки файла: ")) << result.error().text;
  }
}

}  // namespace
}  // namespace velk::net
