/*
 * Helpers for reaching the server over loopback: single HTTP requests, raw byte exchanges, a
 * TestServer started once per process with admin and sign-in shortcuts, and a WebSocket client
 * that queues the frames it receives. Each HTTP helper opens a new connection per request, so no
 * two requests share connection state. EventClient reads only while `next` or `closed_by_server`
 * run its io_context.
 */
#include "test_client.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/beast/http.hpp>

namespace velk::devserver::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

// Authorization is set only for a non-empty token. A JSON Content-Type is added only when there is
// a body and the caller did not pass its own `Content-Type`.
HttpAnswer http_request(std::uint16_t port, const std::string& method, const std::string& target,
                        const std::string& body, const std::string& token, const Headers& headers) {
  net::io_context io;
  net::ip::tcp::socket socket(io);
  socket.connect({net::ip::make_address("127.0.0.1"), port});
  http::request<http::string_body> request(http::string_to_verb(method), target, 11);
  request.set(http::field::host, "127.0.0.1");
  if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
  for (const auto& [name, value] : headers) request.set(name, value);
  if (!body.empty() && !headers.count("Content-Type"))
    request.set(http::field::content_type, "application/json");
  request.body() = body;
  // Sets Content-Length from the body.
  request.prepare_payload();
  http::write(socket, request);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Raises Beast's default limit on response bodies, so large downloads can be read whole.
  parser.body_limit(64 * 1024 * 1024);
  // A HEAD answer has headers but no body, and skip keeps the parser from waiting for one.
  if (method == "HEAD") parser.skip(true);
  beast::error_code error;
  http::read(socket, buffer, parser, error);
  HttpAnswer answer;
  if (error) return answer;  // status 0: no answer
  const auto& response = parser.get();
  answer.status = response.result_int();
  for (const auto& field : response) {
    std::string name(field.name_string());
    // Names are stored in lower case, so `header()` lookups must use lower-case names.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    answer.headers[name] = std::string(field.value());
  }
  answer.body = response.body();
  return answer;
}

// Writes the bytes as given, then appends chunks until a read fails, usually because the server
// closes the connection. The result includes the status line and headers.
std::string raw_exchange(std::uint16_t port, const std::string& bytes) {
  net::io_context io;
  net::ip::tcp::socket socket(io);
  socket.connect({net::ip::make_address("127.0.0.1"), port});
  net::write(socket, net::buffer(bytes));
  std::string answer;
  beast::error_code error;
  char chunk[4096];
  while (!error) answer.append(chunk, socket.read_some(net::buffer(chunk), error));
  return answer;
}

// Port 0 lets the system pick a free port. The lowest password cost keeps sign-ins fast. If the
// start fails, the server's error text is thrown.
TestServer::TestServer() {
  Options options;
  options.port = 0;
  options.seed_demo = true;
  options.admin_token = kAdminToken;
  options.upload_limit = kUploadLimit;
  options.password_cost = PasswordCost::minimum;
  auto started = Server::start(options);
  if (!started) throw std::runtime_error(started.error().text);
  server_ = std::move(*started);
}

// A function-local static, built on the first call and then shared by every test.
TestServer& TestServer::shared() {
  static TestServer server;
  return server;
}

HttpAnswer TestServer::call(const std::string& method, const std::string& target, const json& body,
                            const std::string& token) const {
  return http_request(port(), method, target, body.is_null() ? "" : body.dump(), token);
}

HttpAnswer TestServer::admin(const std::string& method, const std::string& target,
                             const json& body) const {
  // Admin requests send the admin header and no bearer token.
  return http_request(port(), method, target, body.is_null() ? "" : body.dump(), "",
                      {{"X-Admin-Token", kAdminToken}});
}

std::string TestServer::sign_in(const std::string& ident, const std::string& password) const {
  auto answer = call("POST", "/api/auth/login", {{"email", ident}, {"password", password}});
  EXPECT_EQ(answer.status, 200u) << answer.body;
  auto data = answer.data();
  // Returns an empty string when there is no token; the expectation above has already recorded the
  // failure.
  return data.is_object() && data.contains("token") ? data["token"].get<std::string>() : "";
}

std::string TestServer::new_user(const std::string& stem) {
  // `counter_` grows with every user and every conversation made, so nicknames stay unique within
  // the process: stem "owner" with counter 3 gives "owner_3".
  const std::string nickname = stem + "_" + std::to_string(++counter_);
  auto answer = admin("POST", "/admin/users",
                      {{"nickname", nickname}, {"password", "demo"}, {"name", "User " + nickname}});
  EXPECT_EQ(answer.status, 201u) << answer.body;
  return nickname;
}

std::string TestServer::new_conversation(const std::string& kind,
                                         const std::vector<std::string>& members,
                                         const json& settings) {
  json body = settings;
  body["kind"] = kind;
  body["members"] = members;
  if (!body.contains("title")) body["title"] = kind + " " + std::to_string(++counter_);
  auto answer = admin("POST", "/admin/conversations", body);
  EXPECT_EQ(answer.status, 201u) << answer.body;
  // Returns an empty id when the answer has no `id`.
  return answer.data().value("id", "");
}

// The connection and handshake happen at once. The first asynchronous read is only queued, and it
// makes progress only while `io_` runs.
EventClient::EventClient(std::uint16_t port, const std::string& token) : ws_(io_) {
  ws_.next_layer().connect({net::ip::make_address("127.0.0.1"), port});
  beast::error_code error;
  ws_.handshake("127.0.0.1", "/v2/comm/ws?token=" + token, error);
  connected_ = !error;
  if (connected_) read();
}

EventClient::~EventClient() {
  beast::error_code ignored;
  ws_.next_layer().close(ignored);
}

// Each completed frame is copied into `frames_`, then the buffer is cleared and another read is
// armed. The first error sets `ended_` and stops the chain.
void EventClient::read() {
  ws_.async_read(buffer_, [this](beast::error_code error, std::size_t) {
    if (error) {
      ended_ = true;
      return;
    }
    frames_.push_back(beast::buffers_to_string(buffer_.data()));
    buffer_.consume(buffer_.size());
    read();
  });
}

// Runs `io_` in 20 ms slices until a frame arrives, the stream ends or the deadline passes.
// `restart` is needed because an io_context left stopped by an earlier run returns at once.
std::optional<json> EventClient::next(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (frames_.empty() && !ended_ && std::chrono::steady_clock::now() < deadline) {
    io_.restart();
    io_.run_for(std::chrono::milliseconds(20));
  }
  if (frames_.empty()) return std::nullopt;
  // Frames that arrived before the stream ended are still returned. A frame that is not JSON
  // becomes a discarded value instead of throwing.
  json event = json::parse(frames_.front(), nullptr, false);
  frames_.pop_front();
  return event;
}

bool EventClient::closed_by_server(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ended_ && std::chrono::steady_clock::now() < deadline) {
    io_.restart();
    io_.run_for(std::chrono::milliseconds(20));
  }
  return ended_;
}

}  // namespace velk::devserver::testing
