/*
 * Runs a blocking accept loop on its own thread and serves one connection at a time. It reads each
 * request's head, looks up the path in the answers table under the mutex, and writes back a
 * response marked Connection: close. serve may be called from the test thread while the loop runs.
 * The destructor stops the loop by setting a flag and then connecting once.
 */
#include "loopback_http_server.h"

#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <istream>

namespace velk::update::testing {

using boost::asio::ip::tcp;

// Port 0 lets the system choose a free port, which url() reads back. acceptor_ is declared before
// thread_, so it is open before run starts.
LoopbackHttpServer::LoopbackHttpServer()
    : acceptor_(io_, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)),
      thread_([this] { run(); }) {}

LoopbackHttpServer::~LoopbackHttpServer() {
  // A blocking accept does not wake up when the socket closes: wake it with one last connection.
  stopping_ = true;
  boost::asio::io_context io;
  tcp::socket waker(io);
  boost::system::error_code ignored;
  waker.connect(acceptor_.local_endpoint(), ignored);
  thread_.join();
}

void LoopbackHttpServer::serve(const std::string& path, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path;
}

void LoopbackHttpServer::run() {
  while (true) {
    tcp::socket socket(io_);
    boost::system::error_code error;
    acceptor_.accept(socket, error);
    // The destructor's waking connection is accepted and dropped without an answer, because
    // stopping_ is already set.
    if (error || stopping_) return;
    answer_one(socket);
  }
}

void LoopbackHttpServer::answer_one(tcp::socket& socket) {
  boost::asio::streambuf request;
  boost::system::error_code error;
  boost::asio::read_until(socket, request, "\r\n\r\n", error);
  if (error) return;
  std::istream lines(&request);
  std::string method, path;
  // Only the method and the request target are read. The target is matched exactly, query string
  // included; an unknown path gets 404.
  lines >> method >> path;
  Answer answer{404, "not found"};
  {
    std::lock_guard lock(mutex_);
    if (auto it = answers_.find(path); it != answers_.end()) answer = it->second;
  }
  std::string response =
      "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nConnection: close\r\n";
  // A 204 has no body, so it gets no Content-Length.
  if (answer.status != 204) {
    response += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n" + answer.body;
  } else {
    response += "\r\n";
  }
  boost::asio::write(socket, boost::asio::buffer(response), error);
}

}  // namespace velk::update::testing
