#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "devserver/server.h"

namespace velk::devserver::testing {

using nlohmann::json;

struct HttpAnswer {
  unsigned status = 0;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;

  json data() const { return json::parse(body, nullptr, false); }
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

using Headers = std::map<std::string, std::string>;

// One HTTP/1.1 exchange on a fresh loopback connection.
HttpAnswer http_request(std::uint16_t port, const std::string& method, const std::string& target,
                        const std::string& body = "", const std::string& token = "",
                        const Headers& headers = {});

// Sends raw bytes on a fresh connection and returns everything answered until it closes.
std::string raw_exchange(std::uint16_t port, const std::string& bytes);

// A stand-in service on loopback for the tests: in-memory database, demo data, admin token
// "admin-secret", upload limit 64 KiB, cheap password hashing.
class TestServer {
 public:
  static constexpr const char* kAdminToken = "admin-secret";
  static constexpr std::uint64_t kUploadLimit = 64 * 1024;

  TestServer();
  // One server shared by every test of the binary; tests make their own users and groups.
  static TestServer& shared();

  std::uint16_t port() const { return server_->port(); }
  Service& service() { return server_->service(); }

  HttpAnswer call(const std::string& method, const std::string& target, const json& body = nullptr,
                  const std::string& token = "") const;
  HttpAnswer admin(const std::string& method, const std::string& target,
                   const json& body = nullptr) const;
  // Signs in and returns the token; fails the test when it cannot.
  std::string sign_in(const std::string& ident, const std::string& password = "demo") const;
  // A new user with a unique nickname built from `stem`; returns the nickname.
  std::string new_user(const std::string& stem);
  // A new conversation made through the admin API; returns its id.
  std::string new_conversation(const std::string& kind, const std::vector<std::string>& members,
                               const json& settings = json::object());

 private:
  std::unique_ptr<Server> server_;
  int counter_ = 0;
};

// A client of the event stream that keeps reading in the background of its own io_context.
class EventClient {
 public:
  // Connects to /v2/comm/ws?token=….
  EventClient(std::uint16_t port, const std::string& token);
  ~EventClient();

  bool connected() const { return connected_; }
  // The next event, waiting at most `timeout`; none when nothing came (or the stream closed).
  std::optional<json> next(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // True once the server has closed the stream (waits at most `timeout`).
  bool closed_by_server(std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  void read();

  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::string> frames_;
  bool connected_ = false;
  bool ended_ = false;
};

}  // namespace velk::devserver::testing
