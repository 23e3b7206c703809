#include "host/net/curl_loop.h"

#include <algorithm>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <cstdlib>
#include <thread>

#include "host/net/curl_global.h"
#include "host/net/curl_options.h"
#include "host/net/network_thread.h"

namespace velk::net {

namespace asio = boost::asio;

namespace {

// Short connections cost mostly the kernel's TCP work, which scales with the threads that do it.
constexpr size_t kMaxProxyLoops = 8;

}  // namespace

// curl owns the socket: the watch only waits on it, so the family it is assigned with does not
// matter, and it gives the socket back before curl closes it (on Windows this needs 8.1 or later).
struct CurlLoop::Watch {
  asio::ip::tcp::socket socket;
  int what = 0;  // CURL_POLL_* that curl currently waits for
  bool reading = false;
  bool writing = false;

  Watch(const Strand& strand, curl_socket_t handle) : socket(strand, asio::ip::tcp::v4(), handle) {}

  void let_go() {
    boost::system::error_code ignored;
    socket.cancel(ignored);  // pending waits end with operation_aborted
    socket.release(ignored);
  }
};

CurlLoop::CurlLoop(asio::io_context& io)
    : strand_(asio::make_strand(io)),
      multi_((ensure_curl_initialized(), curl_multi_init())),
      timer_(strand_) {
  if (!multi_) std::abort();  // out of memory
  require_multi(curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlLoop::on_socket));
  require_multi(curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this));
  require_multi(curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlLoop::on_timer));
  require_multi(curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this));
}

CurlLoop::~CurlLoop() {
  for (auto& [easy, transfer] : running_) require_multi(curl_multi_remove_handle(multi_, easy));
  running_.clear();
  for (auto& [socket, watch] : watches_) watch->let_go();
  curl_multi_cleanup(multi_);
}

void CurlLoop::start(std::shared_ptr<Transfer> transfer) {
  asio::dispatch(strand_, [this, transfer = std::move(transfer)] {
    if (!transfer->setup_error().empty()) {
      transfer->finish(CURLE_URL_MALFORMAT);
      return;
    }
    if (curl_multi_add_handle(multi_, transfer->easy()) != CURLM_OK) {
      transfer->finish(CURLE_OUT_OF_MEMORY);
      return;
    }
    running_.emplace(transfer->easy(), transfer);
  });
}

void CurlLoop::cancel(const std::shared_ptr<Transfer>& transfer) {
  if (running_.erase(transfer->easy()) == 0) return;
  require_multi(curl_multi_remove_handle(multi_, transfer->easy()));
}

void CurlLoop::resume(const std::shared_ptr<Transfer>& transfer) {
  if (!running_.count(transfer->easy())) return;
  CURLcode resumed = curl_easy_pause(transfer->easy(), CURLPAUSE_CONT);
  if (resumed == CURLE_OK) return;
  cancel(transfer);
  transfer->abandon(curl_easy_strerror(resumed));
}

int CurlLoop::on_socket(CURL*, curl_socket_t socket, int what, void* self, void*) {
  static_cast<CurlLoop*>(self)->watch_socket(socket, what);
  return 0;
}

void CurlLoop::watch_socket(curl_socket_t socket, int what) {
  auto it = watches_.find(socket);
  if (what == CURL_POLL_REMOVE) {
    if (it == watches_.end()) return;
    it->second->what = 0;
    it->second->let_go();  // curl closes the socket itself
    watches_.erase(it);
    return;
  }
  if (it == watches_.end())
    it = watches_.emplace(socket, std::make_shared<Watch>(strand_, socket)).first;
  it->second->what = what;
  arm(socket, it->second);
}

void CurlLoop::arm(curl_socket_t socket, const std::shared_ptr<Watch>& watch) {
  auto wait = [this, socket, watch](asio::socket_base::wait_type type, bool Watch::*busy,
                                    int poll_bit, int select_bit) {
    if (!(watch->what & poll_bit) || (*watch).*busy) return;
    (*watch).*busy = true;
    watch->socket.async_wait(
        type, asio::bind_executor(strand_, [this, socket, watch, busy,
                                            select_bit](const boost::system::error_code& error) {
          (*watch).*busy = false;
          if (error || watch->what == 0) return;
          act(socket, select_bit);
          if (watch->what != 0) arm(socket, watch);
        }));
  };
  wait(asio::socket_base::wait_read, &Watch::reading, CURL_POLL_IN, CURL_CSELECT_IN);
  wait(asio::socket_base::wait_write, &Watch::writing, CURL_POLL_OUT, CURL_CSELECT_OUT);
}

int CurlLoop::on_timer(CURLM*, long timeout_ms, void* self_ptr) {
  auto* self = static_cast<CurlLoop*>(self_ptr);
  self->timer_.cancel();
  if (timeout_ms < 0) return 0;
  if (timeout_ms == 0) {
    asio::post(self->strand_, [self] { self->act(CURL_SOCKET_TIMEOUT, 0); });
    return 0;
  }
  // curl must not be re-entered from its own callback: the action runs as a separate handler.
  self->timer_.expires_after(std::chrono::milliseconds(timeout_ms));
  self->timer_.async_wait([self](const boost::system::error_code& error) {
    if (!error) self->act(CURL_SOCKET_TIMEOUT, 0);
  });
  return 0;
}

void CurlLoop::act(curl_socket_t socket, int events) {
  int still_running = 0;
  CURLMcode code = curl_multi_socket_action(multi_, socket, events, &still_running);
  // A socket that curl has just let go of is no fault; any other failure leaves no transfer
  // of this loop in a known state.
  if (code != CURLM_OK && code != CURLM_BAD_SOCKET) return abandon_all(curl_multi_strerror(code));
  collect_finished();
}

void CurlLoop::abandon_all(const char* reason) {
  auto abandoned = std::move(running_);
  running_.clear();
  for (auto& [easy, transfer] : abandoned) {
    require_multi(curl_multi_remove_handle(multi_, easy));
    transfer->abandon(reason);
  }
}

void CurlLoop::collect_finished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    CURLcode code = message->data.result;  // read before the handle is removed
    auto it = running_.find(easy);
    require_multi(curl_multi_remove_handle(multi_, easy));
    if (it == running_.end()) continue;
    std::shared_ptr<Transfer> transfer = std::move(it->second);
    running_.erase(it);
    transfer->finish(code);
  }
}

CurlLoop& curl_loop() {
  // Never destroyed: transfers may still be running on the workers when the process exits.
  static CurlLoop* loop = new CurlLoop(network_context());
  return *loop;
}

const std::vector<CurlLoop*>& proxy_curl_loops() {
  static const std::vector<CurlLoop*> loops = [] {
    size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxProxyLoops);
    std::vector<CurlLoop*> all{&curl_loop()};
    while (all.size() < count) all.push_back(new CurlLoop(new_network_context()));
    return all;
  }();
  return loops;
}

}  // namespace velk::net
