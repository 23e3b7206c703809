/*
 * Drives one keep-alive HTTP connection with Boost.Beast. do_read arms a fresh parser with the
 * upload limit and a 60-second timeout. on_header answers Expect: 100-continue, and on_read maps
 * parser errors to 413 or 400 and consults the fault injector. serve then routes the request or
 * passes it to upgrade. answer builds a string or file response with CORS headers, and write keeps
 * it in response_ until on_write closes the connection or loops back to do_read. Each async
 * handler holds shared_from_this, so the session lives while any operation is pending.
 */
#include "devserver/http_session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>

#include "devserver/auth.h"
#include "devserver/cors.h"
#include "devserver/url_text.h"
#include "devserver/ws_session.h"

namespace velk::devserver {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

constexpr auto kReadTimeout = std::chrono::seconds(60);
// With an upload_limit of 10 MiB, the body limit becomes 10,485,760 + 65,536 = 10,551,296 bytes.
constexpr std::uint64_t kFormOverhead = 64 * 1024;  // multipart framing around the file
constexpr const char* kEventStreamPath = "/v2/comm/ws";

// A request that the parser refused, as opposed to a connection that ended or timed out.
bool is_malformed(const beast::error_code& error) {
  // Any error in the HTTP parser's category counts as malformed, except a stream that ended or a
  // message cut short. The body limit case is handled before this check.
  return error.category() == beast::error_code(http::error::bad_version).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

Call to_call(HttpSession::Request& request) {
  Call call;
  call.method = std::string(request.method_string());
  const std::string target(request.target());
  const size_t question = target.find('?');
  // With no '?', find gives npos and substr keeps the whole target.
  call.path = target.substr(0, question);
  if (question != std::string::npos)
    call.query = parse_query(std::string_view(target).substr(question + 1));
  for (const auto& field : request) {
    std::string name(field.name_string());
    // Header names are lowercased so handlers can look them up in one case. A repeated header
    // keeps its last value.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    call.headers[name] = std::string(field.value());
  }
  // The body is moved out. answer later reads only headers and the version from the request.
  call.body = std::move(request.body());
  return call;
}

template <typename Response>
void add_headers(Response& response, const Reply& reply, const HeaderList& cors) {
  response.set(http::field::server, "velk-devserver");
  if (!reply.content_type.empty()) response.set(http::field::content_type, reply.content_type);
  // CORS headers are set last, so they replace any same-named header from the reply.
  for (const auto& [name, value] : reply.headers) response.set(name, value);
  for (const auto& [name, value] : cors) response.set(name, value);
}

}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket&& socket, Service& service, const Router& router)
    : stream_(std::move(socket)),
      delay_(stream_.get_executor()),
      service_(service),
      router_(router) {}

void HttpSession::run() {
  net::dispatch(stream_.get_executor(),
                beast::bind_front_handler(&HttpSession::do_read, shared_from_this()));
}

void HttpSession::do_read() {
  // A new parser for each request, because one Beast parser reads a single message.
  parser_.emplace();
  parser_->body_limit(service_.options.upload_limit + kFormOverhead);
  // The timeout covers both the header read and the body read that follows.
  stream_.expires_after(kReadTimeout);
  http::async_read_header(stream_, buffer_, *parser_,
                          beast::bind_front_handler(&HttpSession::on_header, shared_from_this()));
}

// Clients that wait for "100 Continue" before sending a large body get it at once.
void HttpSession::on_header(beast::error_code error, std::size_t) {
  if (error) return on_read(error, 0);
  if (!beast::iequals(parser_->get()[http::field::expect], "100-continue")) return read_body();
  // Version 11 is HTTP/1.1. The shared_ptr keeps the interim response alive until the write
  // completes.
  auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
  http::async_write(stream_, *interim,
                    [self = shared_from_this(), interim](beast::error_code error, std::size_t) {
                      if (error) return self->close();
                      self->read_body();
                    });
}

void HttpSession::read_body() {
  http::async_read(stream_, buffer_, *parser_,
                   beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
}

void HttpSession::on_read(beast::error_code error, std::size_t) {
  if (error == http::error::body_limit) {
    // The header has been parsed, so the request can still be answered. keep_alive is turned off
    // because the rest of the body was never read.
    Request request = parser_->release();
    request.keep_alive(false);
    answer(request,
           Reply::error(413, "Request is larger than the upload limit of " +
                                 std::to_string(service_.options.upload_limit) + " bytes"));
    return;
  }
  if (is_malformed(error)) {
    Request request;
    // An empty request stands in for the unparsed one. Closing is forced because the stream
    // position is unknown.
    request.keep_alive(false);
    return answer(request, Reply::error(400, "Malformed HTTP request"));
  }
  // A timeout or a closed connection ends the session without any answer.
  if (error) return close();
  Request request = parser_->release();
  const std::string path(request.target().substr(0, request.target().find('?')));
  // The test controls themselves are never disturbed.
  auto fault = path.rfind("/admin/", 0) == 0 ? std::nullopt : service_.faults.take(path);
  if (!fault) return serve(std::move(request));
  // The request and a copy of the fault are moved into the handler, so they outlive this call.
  auto shared = std::make_shared<Request>(std::move(request));
  auto act = [self = shared_from_this(), shared, fault = *fault](beast::error_code) {
    if (fault.close) return self->close();
    if (fault.status == 0) return self->serve(std::move(*shared));
    self->answer(*shared, Reply::error(fault.status, "Injected fault"));
  };
  // Even a zero delay goes through the timer, so the answer always comes from the timer handler.
  delay_.expires_after(std::chrono::milliseconds(fault->delay_ms));
  delay_.async_wait(act);
}

void HttpSession::serve(Request request) {
  const std::string path(request.target().substr(0, request.target().find('?')));
  // Only this exact path with upgrade headers becomes a WebSocket. Anything else is served as
  // plain HTTP.
  if (path == kEventStreamPath && beast::websocket::is_upgrade(request))
    return upgrade(std::move(request));
  const std::string origin(request[http::field::origin]);
  // Preflight requests are answered here with 204 and no content type, and never reach the router.
  if (request.method() == http::verb::options) {
    Reply preflight;
    preflight.status = 204;
    preflight.content_type.clear();
    preflight.headers = preflight_headers(service_.options, origin);
    return answer(request, std::move(preflight));
  }
  Call call = to_call(request);
  answer(request, router_.dispatch(service_, call));
}

// The token travels in the query. A refused upgrade gets an ordinary JSON answer.
void HttpSession::upgrade(Request request) {
  const std::string target(request.target());
  const size_t question = target.find('?');
  const auto query = parse_query(question == std::string::npos ? "" : target.substr(question + 1));
  auto token = query.find("token");
  std::optional<Identity> identity;
  if (token != query.end()) {
    // The database lock is held only while the token is checked.
    auto lock = service_.db.lock();
    identity = identify(service_.db, token->second);
  }
  if (!identity) {
    request.keep_alive(false);
    return answer(request, Reply::error(401, token == query.end() ? "Not authenticated"
                                                                  : "Invalid or expired token"));
  }
  // Removes the HTTP read timeout before the socket moves to the WebSocket session.
  stream_.expires_never();
  // WsSession takes the socket. This session starts no further reads, so it ends once its handlers
  // finish.
  std::make_shared<WsSession>(stream_.release_socket(), service_.hub, *identity)
      ->run(std::move(request));
}

void HttpSession::answer(const Request& request, Reply reply) {
  const HeaderList cors = cors_headers(service_.options, std::string(request[http::field::origin]));
  if (reply.file) {
    http::file_body::value_type file;
    beast::error_code error;
    // If the file cannot be opened, a 404 string reply is sent instead.
    file.open(reply.file->path.c_str(), beast::file_mode::scan, error);
    if (!error) {
      auto response = std::make_shared<http::response<http::file_body>>(
          std::piecewise_construct, std::make_tuple(std::move(file)),
          std::make_tuple(static_cast<http::status>(reply.status), request.version()));
      add_headers(*response, reply, cors);
      // prepare_payload sets Content-Length from the body. keep_alive follows the request.
      response->keep_alive(request.keep_alive());
      response->prepare_payload();
      return write(response);
    }
    reply = Reply::error(404, "File is gone");
  }
  auto response = std::make_shared<http::response<http::string_body>>(
      static_cast<http::status>(reply.status), request.version());
  add_headers(*response, reply, cors);
  response->body() = std::move(reply.body);
  response->keep_alive(request.keep_alive());
  response->prepare_payload();
  write(response);
}

template <typename Response>
void HttpSession::write(std::shared_ptr<Response> response) {
  // Holds the response, type-erased, because async_write only references it.
  response_ = response;
  // Read before the write, since need_eof depends on keep-alive and the message headers.
  const bool close = response->need_eof();
  http::async_write(stream_, *response,
                    beast::bind_front_handler(&HttpSession::on_write, shared_from_this(), close));
}

void HttpSession::on_write(bool close_after, beast::error_code error, std::size_t) {
  response_.reset();
  // A write error, or a response that needs end of stream, closes the connection. Otherwise the
  // next request is read.
  if (error || close_after) return close();
  do_read();
}

void HttpSession::close() {
  beast::error_code ignored;
  // Shutting down the send side comes first, then the close. Errors are ignored because the
  // connection is ending anyway.
  stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
  stream_.socket().close(ignored);
}

}  // namespace velk::devserver
