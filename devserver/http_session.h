#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>

#include "devserver/call.h"
#include "devserver/router.h"
#include "devserver/service.h"

namespace velk::devserver {

// One HTTP connection: reads requests one after another, answers each through the router, and
// hands the connection over to a WsSession when a request upgrades to the event stream.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  using Request = boost::beast::http::request<boost::beast::http::string_body>;

  HttpSession(boost::asio::ip::tcp::socket&& socket, Service& service, const Router& router);
  void run();

 private:
  void do_read();
  void on_header(boost::beast::error_code error, std::size_t bytes);
  void read_body();
  void on_read(boost::beast::error_code error, std::size_t bytes);
  void serve(Request request);
  void answer(const Request& request, Reply reply);
  void upgrade(Request request);
  template <typename Response>
  void write(std::shared_ptr<Response> response);
  void on_write(bool close, boost::beast::error_code error, std::size_t bytes);
  void close();

  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  boost::asio::steady_timer delay_;
  std::shared_ptr<void> response_;  // the answer being written
  Service& service_;
  const Router& router_;
};

}  // namespace velk::devserver
