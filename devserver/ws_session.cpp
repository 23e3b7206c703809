#include "devserver/ws_session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

namespace velk::devserver {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {
// The client sends nothing on the stream; anything bigger than this ends the connection.
constexpr std::size_t kMaxIncomingFrame = 64 * 1024;
}  // namespace

WsSession::WsSession(net::ip::tcp::socket&& socket, EventHub& hub, Identity identity)
    : ws_(std::move(socket)), hub_(hub), identity_(std::move(identity)) {}

WsSession::~WsSession() { hub_.leave(this); }

void WsSession::run(beast::http::request<beast::http::string_body> upgrade) {
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  ws_.read_message_max(kMaxIncomingFrame);
  auto self = shared_from_this();
  auto request =
      std::make_shared<beast::http::request<beast::http::string_body>>(std::move(upgrade));
  // Joined before the handshake completes, so nothing sent or closed from then on is missed.
  hub_.join(identity_.user_id, identity_.device_id, weak_from_this());
  net::dispatch(ws_.get_executor(), [self, request] {
    self->ws_.async_accept(*request,
                           [self, request](beast::error_code error) { self->on_accept(error); });
  });
}

void WsSession::on_accept(beast::error_code error) {
  if (error) {
    hub_.leave(this);
    return;
  }
  accepted_ = true;
  if (closing_) return send_close();
  do_read();
  if (!queue_.empty()) do_write();
}

void WsSession::do_read() {
  ws_.async_read(buffer_, beast::bind_front_handler(&WsSession::on_read, shared_from_this()));
}

void WsSession::on_read(beast::error_code error, std::size_t) {
  if (error) {
    hub_.leave(this);
    return;
  }
  buffer_.consume(buffer_.size());
  do_read();
}

void WsSession::send(std::shared_ptr<const std::string> text) {
  net::post(ws_.get_executor(), [self = shared_from_this(), text = std::move(text)] {
    if (self->closing_) return;
    self->queue_.push_back(text);
    if (self->accepted_ && self->queue_.size() == 1) self->do_write();
  });
}

void WsSession::do_write() {
  ws_.text(true);
  ws_.async_write(net::buffer(*queue_.front()),
                  beast::bind_front_handler(&WsSession::on_write, shared_from_this()));
}

void WsSession::on_write(beast::error_code error, std::size_t) {
  if (error) {
    queue_.clear();
    hub_.leave(this);
    return;
  }
  queue_.pop_front();
  if (closing_) {
    send_close();
  } else if (!queue_.empty()) {
    do_write();
  }
}

void WsSession::send_close() {
  ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
}

void WsSession::close() {
  net::post(ws_.get_executor(), [self = shared_from_this()] {
    if (self->closing_) return;
    self->closing_ = true;
    self->hub_.leave(self.get());
    if (!self->accepted_) {
      self->queue_.clear();  // on_accept sends the close
      return;
    }
    // A frame being written finishes first (on_write then sends the close); unsent ones go.
    if (self->queue_.empty()) {
      self->send_close();
    } else {
      self->queue_.resize(1);
    }
  });
}

}  // namespace velk::devserver
