#include "host/net/tests/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace velk::net::testing {
namespace {

int listen_on_loopback(std::uint16_t* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 512) != 0)
    throw std::runtime_error("cannot listen on loopback");
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return fd;
}

bool send_all(int fd, std::string_view bytes, std::atomic<std::uint64_t>& counter) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), std::min<size_t>(bytes.size(), 65536), MSG_NOSIGNAL);
    if (n <= 0) return false;
    counter += n;
    bytes.remove_prefix(n);
  }
  return true;
}

}  // namespace

std::vector<std::string> ReceivedRequest::header_lines() const {
  std::vector<std::string> lines;
  size_t start = head.find("\r\n") + 2;
  while (start < head.size()) {
    size_t end = head.find("\r\n", start);
    if (end == start || end == std::string::npos) break;
    lines.push_back(head.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string ReceivedRequest::header(std::string_view name, bool* found) const {
  for (const auto& line : header_lines()) {
    size_t colon = line.find(':');
    if (colon == name.size() && strncasecmp(line.data(), name.data(), name.size()) == 0) {
      if (found) *found = true;
      size_t value = line.find_first_not_of(' ', colon + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
  }
  if (found) *found = false;
  return {};
}

std::string ReceivedRequest::form_boundary() const {
  std::string type = header("content-type");
  std::string prefix = "multipart/form-data; boundary=";
  return type.starts_with(prefix) ? type.substr(prefix.size()) : "";
}

std::string ReceivedRequest::body_with_boundary(std::string_view name) const {
  std::string replaced = body;
  std::string boundary = form_boundary();
  if (boundary.empty()) return replaced;
  for (auto at = replaced.find(boundary); at != std::string::npos;
       at = replaced.find(boundary, at + name.size()))
    replaced.replace(at, boundary.size(), name);
  return replaced;
}

LoopbackServer::LoopbackServer(Responder responder) : responder_(std::move(responder)) {
  listen_fd_ = listen_on_loopback(&port_);
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  ::shutdown(listen_fd_, SHUT_RDWR);
  acceptor_.join();
  ::close(listen_fd_);
  {
    std::lock_guard lock(mutex_);
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  for (auto& thread : threads_) thread.join();
}

void LoopbackServer::accept_loop() {
  while (!stopping_) {
    int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    ++connections_;
    std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(fd);
      break;
    }
    open_fds_.push_back(fd);
    threads_.emplace_back([this, fd] { serve(fd); });
  }
}

void LoopbackServer::serve(int fd) {
  std::string buffer;
  char chunk[65536];
  auto read_more = [&] {
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, n);
    return true;
  };
  bool open = true;
  while (open && !stopping_) {
    size_t end;
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
      if (!read_more()) return;
    ReceivedRequest request{buffer.substr(0, end + 4), {}};
    buffer.erase(0, end + 4);
    size_t length = std::strtoull(request.header("content-length").c_str(), nullptr, 10);
    while (buffer.size() < length)
      if (!read_more()) return;
    request.body = buffer.substr(0, length);
    buffer.erase(0, length);
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    Reply reply = responder_(request);
    if (reply.close_without_answer) break;
    open = send_all(fd, reply.bytes, bytes_sent_);
    const std::string filler(65536, 'x');
    for (std::uint64_t left = reply.filler_bytes; open && left > 0;) {
      size_t n = std::min<std::uint64_t>(left, filler.size());
      open = send_all(fd, std::string_view(filler).substr(0, n), bytes_sent_);
      left -= n;
    }
    if (reply.close_after_answer) break;
    if (reply.hold_open) {
      while (read_more()) {
      }
      break;
    }
  }
  std::lock_guard lock(mutex_);
  std::erase(open_fds_, fd);
  ::close(fd);
}

std::vector<ReceivedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::string http_answer(int status, std::string_view body, std::vector<std::string> extra_headers) {
  std::string answer = "HTTP/1.1 " + std::to_string(status) + " X\r\n";
  for (const auto& line : extra_headers) answer += line + "\r\n";
  answer += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  answer.append(body);
  return answer;
}

std::uint16_t closed_port() {
  std::uint16_t port = 0;
  int fd = listen_on_loopback(&port);
  ::close(fd);
  return port;
}

}  // namespace velk::net::testing
