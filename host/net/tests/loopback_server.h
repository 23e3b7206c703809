#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velk::net::testing {

// One request as the server received it.
struct ReceivedRequest {
  std::string head;  // request line and header lines, CR LF included, up to the empty line
  std::string body;  // by Content-Length

  std::string request_line() const { return head.substr(0, head.find("\r\n")); }
  // Header lines in the order sent, without the request line.
  std::vector<std::string> header_lines() const;
  // The value of the first header `name` (any case), or "" with `found` false.
  std::string header(std::string_view name, bool* found = nullptr) const;
  // The boundary of a multipart/form-data body, or "" for another content type.
  std::string form_boundary() const;
  // The body with its boundary replaced by `name`, so that two uploads' bodies can be compared.
  std::string body_with_boundary(std::string_view name) const;
};

// What the server does with a request.
struct Reply {
  std::string bytes;       // written as they are
  bool hold_open = false;  // then send nothing more and keep the connection open
  bool close_without_answer = false;
  bool close_after_answer = false;  // then close the connection, even mid-body
  std::uint64_t filler_bytes = 0;   // after `bytes`, this many bytes of 'x'
};

// A plain HTTP/1.1 server on 127.0.0.1 for tests: every connection gets a thread that reads
// requests (head, then a Content-Length body) and writes what the responder returns.
class LoopbackServer {
 public:
  using Responder = std::function<Reply(const ReceivedRequest&)>;

  explicit LoopbackServer(Responder responder);
  ~LoopbackServer();

  std::uint16_t port() const { return port_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(std::string_view path) const { return origin() + std::string(path); }

  std::vector<ReceivedRequest> requests() const;
  int connections() const { return connections_.load(); }
  // Bytes of answers written so far, over all connections.
  std::uint64_t bytes_sent() const { return bytes_sent_.load(); }

 private:
  void accept_loop();
  void serve(int fd);

  Responder responder_;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::atomic<std::uint64_t> bytes_sent_{0};
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;
  std::vector<int> open_fds_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

// "HTTP/1.1 STATUS REASON" with Content-Length and the given extra header lines.
std::string http_answer(int status, std::string_view body,
                        std::vector<std::string> extra_headers = {});

// A port on 127.0.0.1 where nothing listens.
std::uint16_t closed_port();

}  // namespace velk::net::testing
