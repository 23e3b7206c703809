#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <cstdint>
#include <string>
#include <thread>

namespace velk::net::testing {

// An HTTPS server on 127.0.0.1 with a throw-away self-signed certificate (no public root
// vouches for it). It answers 200 to whoever completes the handshake anyway.
class TlsServer {
 public:
  TlsServer();
  ~TlsServer();
  std::string url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  int handshakes_failed() const { return handshakes_failed_; }

 private:
  void serve_one();

  boost::asio::io_context io_;
  boost::asio::ssl::context tls_{boost::asio::ssl::context::tls_server};
  boost::asio::ip::tcp::acceptor acceptor_{io_};
  std::uint16_t port_ = 0;
  std::atomic<int> handshakes_failed_{0};
  std::atomic<bool> stopping_{false};
  int listen_fd_ = -1;
  std::thread thread_;
};

}  // namespace velk::net::testing
