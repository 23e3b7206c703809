#include "host/net/network_thread.h"

#include <boost/asio/executor_work_guard.hpp>
#include <thread>

namespace velk::net {

boost::asio::io_context& network_context() {
  struct Loop {
    boost::asio::io_context io{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard{
        io.get_executor()};
    std::thread thread{[this] { io.run(); }};
  };
  // Never destroyed: the thread serves until the process ends.
  static Loop* loop = new Loop;
  return loop->io;
}

}  // namespace velk::net
