#include "host/net/media_proxy.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>

#include "host/net/proxy_session.h"

namespace velk::net {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Listens on 127.0.0.1:port (0: a port the system picks); the acceptor is left closed on failure.
boost::system::error_code listen_on(tcp::acceptor& acceptor, std::uint16_t port) {
  boost::system::error_code error;
  tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  acceptor.open(endpoint.protocol(), error);
  // So that the next run may listen here again while this run's closed connections linger (they
  // keep the flag their listener had); another listener never can.
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  // A deep queue: a burst of connections must not see their SYNs dropped (and retried a second
  // later) while the listener catches up.
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) {
    boost::system::error_code ignored;
    acceptor.close(ignored);
  }
  return error;
}

}  // namespace

Result<std::shared_ptr<MediaProxy>> MediaProxy::start(std::vector<CurlLoop*> loops,
                                                      ClientPair clients,
                                                      MediaProxySettings settings) {
  tcp::acceptor acceptor(loops.front()->strand());
  boost::system::error_code error = asio::error::address_in_use;
  if (settings.preferred_port != 0) error = listen_on(acceptor, settings.preferred_port);
  if (error) error = listen_on(acceptor, 0);
  if (error) return Error{"cannot listen on 127.0.0.1: " + error.message()};

  std::uint16_t port = 0;
  tcp::endpoint bound = acceptor.local_endpoint(error);
  if (!error) port = bound.port();
  auto context = std::make_shared<const ProxyContext>(ProxyContext{
      .clients = std::move(clients),
      .settings = std::move(settings),
      .own_host = "127.0.0.1:" + std::to_string(port),
  });
  std::shared_ptr<MediaProxy> proxy(
      new MediaProxy(std::move(acceptor), std::move(loops), std::move(context)));
  proxy->port_ = port;
  asio::post(proxy->listener_loop().strand(), [proxy] { proxy->accept(); });
  return proxy;
}

MediaProxy::MediaProxy(tcp::acceptor acceptor, std::vector<CurlLoop*> loops,
                       std::shared_ptr<const ProxyContext> context)
    : acceptor_(std::move(acceptor)),
      loops_(std::move(loops)),
      retry_timer_(loops_.front()->strand()),
      context_(std::move(context)) {}

void MediaProxy::accept() {
  if (!has_room()) {
    waiting_for_slot_ = true;  // further connections wait in the backlog
    return;
  }
  // The next connection is accepted straight onto the loop whose turn it is.
  CurlLoop& loop = *loops_[next_loop_];
  acceptor_.async_accept(loop.strand(),
                         [self = shared_from_this(), &loop](const boost::system::error_code& error,
                                                            tcp::socket socket) {
                           self->on_accepted(error, loop, std::move(socket));
                         });
}

void MediaProxy::on_accepted(const boost::system::error_code& error, CurlLoop& loop,
                             tcp::socket socket) {
  if (error) {
    // Out of descriptors and the like: pause briefly instead of spinning, then accept again.
    retry_timer_.expires_after(std::chrono::milliseconds(50));
    retry_timer_.async_wait(
        [self = shared_from_this()](const boost::system::error_code&) { self->accept(); });
    return;
  }
  next_loop_ = (next_loop_ + 1) % loops_.size();
  auto session =
      std::make_shared<ProxySession>(std::move(socket), loop, context_, take_connection_slot());
  remember_unfinished_head(session);
  asio::post(loop.strand(), [session] { session->run(); });
  accept();
}

// Below the limit there is room. At the limit a connection still waiting for its head is given up
// for the new one; the count drops once it has closed, so up to twice the limit may be open for a
// moment, never more.
bool MediaProxy::has_room() {
  size_t limit = context_->settings.max_connections;
  if (open_connections_ < limit) return true;
  return open_connections_ < 2 * limit && give_up_oldest_unfinished_head();
}

bool MediaProxy::give_up_oldest_unfinished_head() {
  while (!unfinished_heads_.empty()) {
    auto session = unfinished_heads_.front().lock();
    unfinished_heads_.pop_front();
    if (session && session->is_reading_head()) {
      session->give_up_head_soon();
      return true;
    }
  }
  return false;
}

void MediaProxy::remember_unfinished_head(const std::shared_ptr<ProxySession>& session) {
  // Entries of connections that have their heads or are gone are cleared now and then, so the
  // list stays within a small multiple of the limit.
  if (unfinished_heads_.size() >= 2 * context_->settings.max_connections)
    std::erase_if(unfinished_heads_, [](const std::weak_ptr<ProxySession>& entry) {
      auto alive = entry.lock();
      return !alive || !alive->is_reading_head();
    });
  unfinished_heads_.push_back(session);
}

std::shared_ptr<void> MediaProxy::take_connection_slot() {
  ++open_connections_;
  return std::shared_ptr<void>(nullptr, [self = shared_from_this()](void*) {
    asio::post(self->listener_loop().strand(), [self] { self->release_connection_slot(); });
  });
}

void MediaProxy::release_connection_slot() {
  --open_connections_;
  if (waiting_for_slot_) {
    waiting_for_slot_ = false;
    accept();
  }
}

}  // namespace velk::net
