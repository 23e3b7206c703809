#include "host/net/proxy_session.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

#include "host/core/token_slot.h"
#include "host/net/relay_head.h"
#include "host/net/utf8_lossy.h"

namespace velk::net {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

// Relay bytes held per connection before the upstream transfer is paused.
constexpr size_t kRelayBufferBytes = 256 * 1024;
// How long a closed answer waits for the peer to finish sending before the socket is dropped.
constexpr std::chrono::seconds kLingerTime{1};

}  // namespace

ProxySession::ProxySession(asio::ip::tcp::socket socket, CurlLoop& loop,
                           std::shared_ptr<const ProxyContext> context,
                           std::shared_ptr<void> connection_slot)
    : socket_(std::move(socket)),
      loop_(loop),
      context_(std::move(context)),
      connection_slot_(std::move(connection_slot)),
      timer_(socket_.get_executor()) {}

void ProxySession::run() {
  timer_.expires_after(context_->settings.head_timeout);
  timer_.async_wait([self = shared_from_this()](const error_code& error) {
    if (!error) self->give_up_head();
  });
  read_line([self = shared_from_this()](LineKind kind, std::string line) {
    self->on_request_line(kind, std::move(line));
  });
}

// Reads up to and including the next line feed, or to the end of input. A line that does not fit
// the read buffer is `too_long`.
void ProxySession::read_line(LineHandler handler) {
  if (input_ended_) return handler(LineKind::closed, {});
  asio::async_read_until(
      socket_, asio::dynamic_buffer(read_buffer_, ProxyRequestHead::kMaxLineBytes), '\n',
      [self = shared_from_this(), handler = std::move(handler)](const error_code& error, size_t n) {
        std::string& buffer = self->read_buffer_;
        if (!error) {
          std::string line = buffer.substr(0, n);
          buffer.erase(0, n);
          return handler(LineKind::line, std::move(line));
        }
        if (error == asio::error::not_found) return handler(LineKind::too_long, {});
        self->input_ended_ = true;
        if (error == asio::error::eof && !buffer.empty() && !self->head_deadline_passed_)
          return handler(LineKind::line, std::exchange(buffer, {}));
        handler(LineKind::closed, {});
      });
}

void ProxySession::on_request_line(LineKind kind, std::string line) {
  if (kind == LineKind::too_long) return send(kRefusedAnswer);
  if (kind == LineKind::closed || !is_valid_utf8(line)) return close();
  head_.emplace(line);
  read_header_line();
}

void ProxySession::read_header_line() {
  read_line([self = shared_from_this()](LineKind kind, std::string line) {
    self->on_header_line(kind, std::move(line));
  });
}

void ProxySession::on_header_line(LineKind kind, std::string line) {
  if (head_deadline_passed_) return close();
  if (kind == LineKind::too_long) return send(kRefusedAnswer);
  // The end of input or a broken read only ends the head; the request is still served.
  if (kind == LineKind::closed || !is_valid_utf8(line)) return on_head_complete();
  switch (head_->add_header_line(line)) {
    case ProxyRequestHead::Verdict::more:
      return read_header_line();
    case ProxyRequestHead::Verdict::end:
      return on_head_complete();
    case ProxyRequestHead::Verdict::too_many_lines:
      return send(kRefusedAnswer);
  }
}

bool ProxySession::is_allowed_caller() const {
  const auto& hosts = head_->hosts();
  const auto& origins = head_->origins();
  if (hosts.empty()) return false;
  for (const auto& host : hosts)
    if (host != context_->own_host) return false;
  for (const auto& origin : origins)
    if (origin != context_->settings.page_origin) return false;
  return true;
}

void ProxySession::give_up_head_soon() {
  asio::post(socket_.get_executor(), [self = shared_from_this()] { self->give_up_head(); });
}

void ProxySession::give_up_head() {
  if (head_complete_) return;
  head_deadline_passed_ = true;
  close();
}

void ProxySession::on_head_complete() {
  head_complete_ = true;
  reading_head_ = false;
  timer_.cancel();
  if (!is_allowed_caller()) return send(kRefusedAnswer);
  std::string address = decode_url_parameter(head_->target());
  if (!address.starts_with(context_->settings.service.prefix())) return send(kRefusedAnswer);
  std::string token;
  if (may_carry_token(*head_, context_->settings.page_origin)) token = TokenSlot::instance().read();
  fetch_upstream(std::move(address), std::move(token));
}

void ProxySession::fetch_upstream(std::string address, std::string token) {
  auto build = [context = context_, address = std::move(address), token = std::move(token),
                range = head_->range()] {
    OutgoingRequest request;
    request.url = address;  // no overall timeout: a long video streams for as long as it takes
    request.headers = {context->settings.service.origin_header(),
                       context->settings.service.referer_header()};
    if (!token.empty()) request.headers.push_back("Authorization: Bearer " + token);
    if (range) request.headers.push_back("Range: " + *range);
    return request;
  };
  auto self = shared_from_this();
  ExchangeEvents events{
      .on_head = [self](const ResponseHead& head) { self->on_upstream_head(head); },
      .on_body = [self](std::string_view chunk) { return self->on_upstream_body(chunk); },
      .on_unanswered =
          [self](std::string, std::string) {
            self->exchange_.reset();
            self->upstream_done_ = true;
            self->send(kUnreachableAnswer);
          },
      .on_finished = [self](TransferEnd) { self->on_upstream_end(); },
  };
  auto exchange = Exchange::start(loop_, context_->clients, std::move(build), std::move(events));
  // A request that cannot even be built (an invalid Range value) has already been answered.
  if (!upstream_done_) exchange_ = std::move(exchange);
}

void ProxySession::on_upstream_head(const ResponseHead& head) {
  std::string bytes = relay_head(head);
  pending_.append(bytes);
  if (!writing_) write_pending();
}

bool ProxySession::on_upstream_body(std::string_view chunk) {
  if (closed_) return true;  // abandoned: the rest is dropped
  if (pending_.size() >= kRelayBufferBytes) {
    upstream_paused_ = true;
    return false;
  }
  pending_.append(chunk);
  if (!writing_) write_pending();
  return true;
}

// The body ended or broke off: what has arrived is still sent, then the connection closes.
void ProxySession::on_upstream_end() {
  exchange_.reset();
  upstream_done_ = true;
  if (!writing_ && pending_.empty()) close_after_answer();
}

// A fixed answer, then the connection closes.
void ProxySession::send(std::string_view bytes) {
  upstream_done_ = true;
  pending_.append(bytes);
  if (!writing_) write_pending();
}

void ProxySession::write_pending() {
  if (closed_) return;
  writing_buffer_.swap(pending_);
  pending_.clear();
  writing_ = true;
  asio::async_write(
      socket_, asio::buffer(writing_buffer_),
      [self = shared_from_this()](const error_code& error, size_t) { self->on_written(error); });
}

void ProxySession::on_written(const error_code& error) {
  writing_ = false;
  if (error) return abandon();
  if (!pending_.empty()) write_pending();
  if (upstream_paused_ && exchange_) {
    upstream_paused_ = false;
    exchange_->resume();
  }
  if (!writing_ && pending_.empty() && upstream_done_) close_after_answer();
}

// Writing to the peer failed: the request is dropped at once, upstream included.
void ProxySession::abandon() {
  if (exchange_) {
    exchange_->cancel();
    exchange_.reset();
  }
  close();
}

// Ends the answer with a graceful close. Unread request bytes (a body nobody reads) would make
// the kernel reset the connection and could cut off the answer, so they are drained first.
void ProxySession::close_after_answer() {
  if (closed_) return;
  error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  timer_.expires_after(kLingerTime);
  timer_.async_wait([self = shared_from_this()](const error_code& error) {
    if (!error) self->close();
  });
  drain_then_close();
}

void ProxySession::drain_then_close() {
  socket_.async_read_some(asio::buffer(drain_buffer_),
                          [self = shared_from_this()](const error_code& error, size_t) {
                            if (error) return self->close();
                            self->drain_then_close();
                          });
}

void ProxySession::close() {
  if (closed_) return;
  closed_ = true;
  reading_head_ = false;
  error_code ignored;
  timer_.cancel();
  socket_.close(ignored);
}

}  // namespace velk::net
