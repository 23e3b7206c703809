#include "host/net/network_thread.h"

#include <boost/asio/executor_work_guard.hpp>
#include <thread>

namespace velk::net {

namespace {

struct Loop {
  boost::asio::io_context io{1};
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard{io.get_executor()};
  std::thread thread{[this] { io.run(); }};
};

}  // namespace

// Loops are never destroyed: their threads serve until the process ends.
boost::asio::io_context& network_context() {
  static Loop* loop = new Loop;
  return loop->io;
}

boost::asio::io_context& new_network_context() { return (new Loop)->io; }

}  // namespace velk::net
