#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace velk::update::testing {

// A tiny HTTP/1.1 server on 127.0.0.1 that answers GET requests from a table of paths.
class LoopbackHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();

  void serve(const std::string& path, Answer answer);
  std::string url(const std::string& path) const;

 private:
  void run();
  void answer_one(boost::asio::ip::tcp::socket& socket);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace velk::update::testing
