#pragma once

#include <curl/curl.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/net/transfer.h"

namespace velk::net {

// Drives libcurl's multi interface from an io_context: curl says which sockets and timeout it
// waits for, the io_context waits for them and calls back into curl. Every transfer of the
// process runs here, so none of them ever blocks a worker thread.
//
// All curl calls happen on one strand; every member below except strand() and start() must be
// called on it, and every TransferEvents callback runs on it.
class CurlLoop {
 public:
  using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

  explicit CurlLoop(boost::asio::io_context& io);
  ~CurlLoop();
  CurlLoop(const CurlLoop&) = delete;
  CurlLoop& operator=(const CurlLoop&) = delete;

  const Strand& strand() const { return strand_; }

  // Starts `transfer`; callable from any thread. The loop keeps it until it ends.
  void start(std::shared_ptr<Transfer> transfer);
  // Stops a running transfer without calling its on_end.
  void cancel(const std::shared_ptr<Transfer>& transfer);
  // Continues a transfer whose on_body asked for a pause.
  void resume(const std::shared_ptr<Transfer>& transfer);

 private:
  struct Watch;

  static int on_socket(CURL* easy, curl_socket_t socket, int what, void* self, void* socket_data);
  static int on_timer(CURLM* multi, long timeout_ms, void* self);
  void watch_socket(curl_socket_t socket, int what);
  void arm(curl_socket_t socket, const std::shared_ptr<Watch>& watch);
  void act(curl_socket_t socket, int events);
  void abandon_all(const char* reason);
  void collect_finished();

  Strand strand_;
  CURLM* multi_;
  boost::asio::steady_timer timer_;
  std::unordered_map<curl_socket_t, std::shared_ptr<Watch>> watches_;
  std::unordered_map<CURL*, std::shared_ptr<Transfer>> running_;
};

// The process-wide loop on the network thread, created on first use and kept until exit.
CurlLoop& curl_loop();

// The loops that serve media proxy connections: curl_loop() and one more per further core (up to
// eight), each on a thread of its own with its own connection pool. Cookies, DNS answers and TLS
// sessions stay shared through the clients' share handles. Created on first use, kept until exit.
const std::vector<CurlLoop*>& proxy_curl_loops();

}  // namespace velk::net
