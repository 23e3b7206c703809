#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/options.h"
#include "devserver/router.h"
#include "devserver/service.h"
#include "host/core/result.h"

namespace velk::devserver {

// The running stand-in service: database ready (seeded when asked), listening on 127.0.0.1,
// served by a small pool of threads until stop() or destruction.
class Server {
 public:
  static Result<std::unique_ptr<Server>> start(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::uint16_t port() const { return port_; }
  Service& service() { return *service_; }
  void stop();

 private:
  Server() = default;
  void accept();

  std::string temporary_dir_;  // removed at destruction when the service made it
  std::unique_ptr<Service> service_;
  Router router_;
  boost::asio::io_context io_;
  std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
  std::vector<std::thread> threads_;
  std::uint16_t port_ = 0;
};

}  // namespace velk::devserver
