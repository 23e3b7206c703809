#pragma once

#include <array>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/net/media_proxy.h"
#include "host/net/proxy_request.h"

namespace velk::net {

// One media proxy connection: reads one request head, fetches the upstream answer and relays it.
// The socket lives on its curl loop's strand, so the connection's reads and writes and the
// transfer's callbacks never run at the same time. One request per connection, closed after
// the answer.
class ProxySession : public std::enable_shared_from_this<ProxySession> {
 public:
  // `socket` must work on `loop`'s strand.
  ProxySession(boost::asio::ip::tcp::socket socket, CurlLoop& loop,
               std::shared_ptr<const ProxyContext> context, std::shared_ptr<void> connection_slot);
  void run();

  // Whether the request head is still awaited; may be asked from any thread.
  bool is_reading_head() const { return reading_head_.load(); }
  // Drops the connection without an answer if its head has not arrived by the time this runs on
  // the connection's strand; a connection already serving its request is left alone.
  void give_up_head_soon();

 private:
  enum class LineKind { line, too_long, closed };
  using LineHandler = std::function<void(LineKind, std::string)>;

  // Head.
  void read_line(LineHandler handler);
  void on_request_line(LineKind kind, std::string line);
  void read_header_line();
  void on_header_line(LineKind kind, std::string line);
  void on_head_complete();
  void give_up_head();
  bool is_allowed_caller() const;

  // Relay.
  void fetch_upstream(std::string address, std::string token);
  void on_upstream_head(const ResponseHead& head);
  bool on_upstream_body(std::string_view chunk);
  void on_upstream_end();
  void send(std::string_view bytes);
  void write_pending();
  void on_written(const boost::system::error_code& error);
  void abandon();

  // End of the connection.
  void close_after_answer();
  void drain_then_close();
  void close();

  boost::asio::ip::tcp::socket socket_;
  CurlLoop& loop_;
  std::shared_ptr<const ProxyContext> context_;
  std::shared_ptr<void> connection_slot_;
  boost::asio::steady_timer timer_;
  std::string read_buffer_;
  bool input_ended_ = false;
  bool head_deadline_passed_ = false;  // by the timer, or ended early to make room
  bool head_complete_ = false;
  std::atomic<bool> reading_head_{true};
  std::optional<ProxyRequestHead> head_;

  std::shared_ptr<Exchange> exchange_;
  std::string pending_;  // relay bytes waiting for the socket
  std::string writing_buffer_;
  bool writing_ = false;
  bool upstream_paused_ = false;
  bool upstream_done_ = false;
  bool closed_ = false;
  std::array<char, 4096> drain_buffer_;
};

}  // namespace velk::net
