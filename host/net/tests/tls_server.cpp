#include "host/net/tests/tls_server.h"

#include <sys/socket.h>

#include <boost/asio/write.hpp>

namespace velk::net::testing {

namespace asio = boost::asio;

TlsServer::TlsServer() {
  tls_.use_certificate_chain_file(VELK_NET_FIXTURES "/throwaway_cert.pem");
  tls_.use_private_key_file(VELK_NET_FIXTURES "/throwaway_key.pem", asio::ssl::context::pem);
  asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), 0);
  acceptor_.open(endpoint.protocol());
  acceptor_.bind(endpoint);
  acceptor_.listen();
  port_ = acceptor_.local_endpoint().port();
  listen_fd_ = acceptor_.native_handle();
  thread_ = std::thread([this] {
    while (!stopping_) serve_one();
  });
}

TlsServer::~TlsServer() {
  stopping_ = true;
  ::shutdown(listen_fd_, SHUT_RDWR);  // wakes the blocking accept
  thread_.join();
}

void TlsServer::serve_one() {
  boost::system::error_code error;
  asio::ssl::stream<asio::ip::tcp::socket> stream(io_, tls_);
  acceptor_.accept(stream.next_layer(), error);
  if (error) return;
  stream.handshake(asio::ssl::stream_base::server, error);
  if (error) {
    ++handshakes_failed_;
    return;
  }
  asio::write(stream, asio::buffer(std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")),
              error);
}

}  // namespace velk::net::testing
