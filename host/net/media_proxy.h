#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/core/result.h"
#include "host/net/exchange.h"
#include "host/net/service_origin.h"

namespace velk::net {

class ProxySession;

struct MediaProxySettings {
  ServiceOrigin service;
  // The only Origin a request may carry: the app page's own. Pages of other origins must not
  // read the user's media through the proxy.
  std::string page_origin = "velk://localhost";
  // Tried first, so that the page's media addresses, and the webview's cache of what they
  // answered, stay the same from one run to the next. When it is 0 or taken, the system picks.
  std::uint16_t preferred_port = 0;
  // Connections served at once. When all are taken, the one that has waited longest for its
  // request head makes room for a new one, so trickling heads cannot lock others out.
  size_t max_connections = 256;
  std::chrono::milliseconds head_timeout{10000};
};

// Everything a proxy connection needs besides its socket and its loop.
struct ProxyContext {
  ClientPair clients;
  MediaProxySettings settings;
  std::string own_host;  // "127.0.0.1:PORT", the only Host a request may name
};

// The local media proxy: an HTTP/1.1 server on 127.0.0.1 that fetches service addresses named
// in "url=" with the token of the token slot and relays the answer.
class MediaProxy : public std::enable_shared_from_this<MediaProxy> {
 public:
  // Binds 127.0.0.1 on a port the system chooses and starts accepting. The listener works on
  // the first loop's strand; each connection is given to the loops in turn and works on that
  // loop's strand, next to the transfer that feeds it.
  static Result<std::shared_ptr<MediaProxy>> start(std::vector<CurlLoop*> loops, ClientPair clients,
                                                   MediaProxySettings settings);

  // 0 when the bound address could not be read.
  std::uint16_t port() const { return port_; }

 private:
  MediaProxy(boost::asio::ip::tcp::acceptor acceptor, std::vector<CurlLoop*> loops,
             std::shared_ptr<const ProxyContext> context);
  CurlLoop& listener_loop() const { return *loops_.front(); }
  void accept();
  void on_accepted(const boost::system::error_code& error, CurlLoop& loop,
                   boost::asio::ip::tcp::socket socket);
  bool has_room();
  bool give_up_oldest_unfinished_head();
  void remember_unfinished_head(const std::shared_ptr<ProxySession>& session);
  std::shared_ptr<void> take_connection_slot();
  void release_connection_slot();

  boost::asio::ip::tcp::acceptor acceptor_;
  std::vector<CurlLoop*> loops_;
  size_t next_loop_ = 0;
  boost::asio::steady_timer retry_timer_;
  std::shared_ptr<const ProxyContext> context_;
  std::uint16_t port_ = 0;
  size_t open_connections_ = 0;
  bool waiting_for_slot_ = false;
  // Connections in the order accepted; those still reading their heads are the ones to give up.
  std::deque<std::weak_ptr<ProxySession>> unfinished_heads_;
};

}  // namespace velk::net
