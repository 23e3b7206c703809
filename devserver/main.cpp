// velk-devserver: the local stand-in for the VELK service.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "devserver/server.h"

namespace {

// Secrets given at start (a custom demo password, the admin token) are not echoed: this output
// usually ends up in a log file.
void print_banner(const velk::devserver::Options& options, std::uint16_t port) {
  std::cout << "listening on 127.0.0.1:" << port << std::endl;
  if (options.seed_demo) {
    const bool default_password = options.demo_password == "demo";
    std::cout << "demo sign-in: demo (demo@velk.local, +7 900 000-00-01) or alice "
                 "(alice@velk.local, +7 900 000-00-02), password: "
              << (default_password ? "demo"
                                   : "the one set by --demo-password or VELK_DEMO_PASSWORD")
              << std::endl;
  }
  if (!options.admin_token.empty()) {
    std::cout << "admin API on /admin/ with the token given by --admin-token" << std::endl;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = velk::devserver::parse_options(args, std::getenv("VELK_DEMO_PASSWORD"));
  if (!options) {
    std::cerr << "velk-devserver: " << options.error().text << "\n"
              << "usage: velk-devserver [--port N] [--data DIR] [--db PATH] [--seed demo] "
                 "[--demo-password P] [--admin-token T] [--releases DIR] [--client-version V] "
                 "[--upload-limit BYTES] [--cors-origin ORIGIN]\n";
    return 2;
  }
  // Set up before the server starts, so that a signal arriving meanwhile waits here.
  boost::asio::io_context waiting;
  boost::asio::signal_set stop_signals(waiting, SIGINT, SIGTERM);

  auto server = velk::devserver::Server::start(*options);
  if (!server) {
    std::cerr << "velk-devserver: " << server.error().text << "\n";
    return 1;
  }
  print_banner(*options, (*server)->port());
  stop_signals.async_wait([](const boost::system::error_code&, int) {});
  waiting.run();
  (*server)->stop();
  return 0;
}
