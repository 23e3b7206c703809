#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <string>

#include "devserver/auth.h"
#include "devserver/event_hub.h"

namespace velk::devserver {

// One event-stream connection of a signed-in device. Frames go out one at a time from a queue on
// the connection's strand; whatever the client sends is read and dropped.
class WsSession : public EventSink, public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(boost::asio::ip::tcp::socket&& socket, EventHub& hub, Identity identity);
  ~WsSession() override;

  void run(boost::beast::http::request<boost::beast::http::string_body> upgrade);
  void send(std::shared_ptr<const std::string> text) override;
  void close() override;

 private:
  void on_accept(boost::beast::error_code error);
  void do_read();
  void on_read(boost::beast::error_code error, std::size_t bytes);
  void do_write();
  void on_write(boost::beast::error_code error, std::size_t bytes);
  void send_close();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::shared_ptr<const std::string>> queue_;
  EventHub& hub_;
  Identity identity_;
  bool accepted_ = false;
  bool closing_ = false;
};

}  // namespace velk::devserver
