#include "host/net/media_proxy.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "host/core/task_runtime.h"
#include "host/core/token_slot.h"
#include "host/net/proxy_request.h"
#include "host/net/relay_head.h"
#include "host/net/remembered_port.h"
#include "host/net/tests/loopback_server.h"

namespace velk::net {
namespace {

using testing::http_answer;
using testing::LoopbackServer;
using testing::Reply;

const std::string kSandboxLines =
    "Content-Security-Policy: sandbox\r\nX-Content-Type-Options: nosniff\r\n";

std::string component_encoded(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// A blocking client connection to the proxy.
class Peer {
 public:
  explicit Peer(std::uint16_t port, int receive_buffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer)
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    timeval timeout{10, 0};  // connecting too
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ~Peer() { ::close(fd_); }

  // Sends what it can; the proxy may have closed the connection already.
  void try_send(std::string_view bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void send(std::string_view bytes) {
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
  }
  // Everything until the proxy closes the connection.
  std::string read_all() {
    std::string all;
    char chunk[65536];
    ssize_t n;
    while ((n = ::recv(fd_, chunk, sizeof chunk, 0)) > 0) all.append(chunk, n);
    return all;
  }

 private:
  int fd_;
};

class MediaProxyTest : public ::testing::Test {
 protected:
  void start_proxy(std::string service_origin,
                   std::chrono::milliseconds head_timeout = std::chrono::seconds(10)) {
    auto proxy = MediaProxy::start(
        proxy_curl_loops(), ClientPair::process_wide(),
        MediaProxySettings{.service = {std::move(service_origin)}, .head_timeout = head_timeout});
    ASSERT_TRUE(proxy.ok()) << proxy.error().text;
    proxy_ = proxy.value();
    ASSERT_NE(proxy_->port(), 0);
  }

  std::string host_line() const {
    return "Host: 127.0.0.1:" + std::to_string(proxy_->port()) + "\r\n";
  }

  std::string media_request(std::string_view address, std::string_view extra_lines = "",
                            std::string_view method = "GET") const {
    return std::string(method) + " /media?url=" + component_encoded(address) + " HTTP/1.1\r\n" +
           host_line() + std::string(extra_lines) + "\r\n";
  }

  std::string ask(std::string_view request) {
    Peer peer(proxy_->port());
    peer.send(request);
    return peer.read_all();
  }

  std::shared_ptr<MediaProxy> proxy_;
};

TEST_F(MediaProxyTest, RelaysStatusPassedHeadersAndBodyWithTheSlotToken) {
  LoopbackServer service([](const auto&) {
    return Reply{http_answer(
        200, "PNG..",
        {"Content-Type: image/png", "Set-Cookie: a=b", "Cache-Control: private, max-age=9",
         "ETag: \"v1\"", "Content-Encoding: identity", "Accept-Ranges: bytes"})};
  });
  start_proxy(service.origin());
  TokenSlot::instance().replace("tok-9");
  for (const char* method : {"GET", "POST", "HEAD"}) {
    EXPECT_EQ(ask(media_request(service.url("/files/a.png?x=1"), "", method)),
              "HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n" +
                  kSandboxLines +
                  "content-type: image/png\r\ncontent-length: 5\r\naccept-ranges: bytes\r\n"
                  "cache-control: private, max-age=9\r\netag: \"v1\"\r\n\r\nPNG..")
        << method;
  }
  auto upstream = service.requests().at(0);
  EXPECT_EQ(upstream.request_line(), "GET /files/a.png?x=1 HTTP/1.1");
  EXPECT_EQ(upstream.header("authorization"), "Bearer tok-9");
  EXPECT_EQ(upstream.header("origin"), service.origin());
  EXPECT_EQ(upstream.header("referer"), service.origin() + "/communication");
  bool has_range = true;
  upstream.header("range", &has_range);
  EXPECT_FALSE(has_range);
  TokenSlot::instance().replace("");
}

// Request heads as the webview sends them for each kind of load: only the app page and its
// media elements get the token; a page loaded from the proxy itself never does.
TEST_F(MediaProxyTest, SendsTheTokenOnlyForTheAppsOwnLoads) {
  LoopbackServer service([](const auto&) {
    return Reply{
        http_answer(200, "<script>fetch('/media?url=...')</script>", {"Content-Type: text/html"})};
  });
  start_proxy(service.origin());
  TokenSlot::instance().replace("tok-1");
  auto metadata = [](std::string_view dest, std::string_view mode, std::string_view site) {
    return "Sec-Fetch-Dest: " + std::string(dest) + "\r\nSec-Fetch-Mode: " + std::string(mode) +
           "\r\nSec-Fetch-Site: " + std::string(site) + "\r\n";
  };
  const std::string app_origin = "Origin: velk://localhost\r\n";
  struct Case {
    const char* load;
    std::string lines;
    bool token;
  } cases[] = {
      {"another program (no fetch metadata)", "", true},
      {"<img> in the app", metadata("image", "no-cors", "cross-site"), true},
      {"<img crossorigin> in the app", metadata("image", "cors", "cross-site") + app_origin, true},
      {"ranged <video> in the app",
       metadata("video", "no-cors", "cross-site") + "Range: bytes=5-\r\n", true},
      {"<audio> in the app", metadata("audio", "no-cors", "cross-site"), true},
      {"<track> in the app", metadata("track", "cors", "cross-site") + app_origin, true},
      {"fetch() in the app", metadata("empty", "cors", "cross-site") + app_origin, true},
      {"upper-case values", metadata("IMAGE", "NO-CORS", "CROSS-SITE"), true},
      {"<iframe> in the app", metadata("iframe", "navigate", "cross-site"), false},
      {"navigation to the proxy", metadata("document", "navigate", "cross-site"), false},
      {"typed address", metadata("document", "navigate", "none"), false},
      {"fetch() in a page at the proxy", metadata("empty", "cors", "same-origin"), false},
      {"no-cors fetch() in the app", metadata("empty", "no-cors", "cross-site"), false},
      {"<img> in a page at the proxy", metadata("image", "no-cors", "same-origin"), false},
      {"<img> in another local site", metadata("image", "no-cors", "same-site"), false},
      {"a lone Sec-Fetch-Mode", "Sec-Fetch-Mode: no-cors\r\n", false},
  };
  for (const auto& c : cases) {
    std::string answer = ask(media_request(service.url("/attachments/7"), c.lines));
    EXPECT_TRUE(
        answer.starts_with("HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\n"
                           "Connection: close\r\n" +
                           kSandboxLines))
        << c.load << "\n"
        << answer;
    bool has_token = false;
    std::string authorization = service.requests().back().header("authorization", &has_token);
    EXPECT_EQ(has_token, c.token) << c.load;
    if (c.token) {
      EXPECT_EQ(authorization, "Bearer tok-1") << c.load;
    }
  }
  TokenSlot::instance().replace("");
}

TEST_F(MediaProxyTest, PassesRangeAndRelaysPartialContent) {
  LoopbackServer service([](const testing::ReceivedRequest& request) {
    bool ranged = false;
    request.header("range", &ranged);
    if (!ranged) return Reply{http_answer(200, "0123456789")};
    return Reply{http_answer(206, "234", {"Content-Range: bytes 2-4/10", "Accept-Ranges: bytes"})};
  });
  start_proxy(service.origin());
  std::string address = service.url("/v.mp4");
  EXPECT_EQ(ask(media_request(address, "RANGE:bytes=2-4\r\n")),
            "HTTP/1.1 206 Partial Content\r\nAccess-Control-Allow-Origin: *\r\nConnection: "
            "close\r\n" +
                kSandboxLines +
                "content-length: 3\r\ncontent-range: bytes 2-4/10\r\naccept-ranges: "
                "bytes\r\n\r\n234");
  EXPECT_EQ(service.requests().back().header("range"), "bytes=2-4");
  // A space before the colon is not a Range header.
  EXPECT_TRUE(ask(media_request(address, "Range : bytes=2-4\r\n")).starts_with("HTTP/1.1 200 OK"));
}

TEST_F(MediaProxyTest, RelaysAnyUpstreamStatusWithItsReasonOrOK) {
  struct Case {
    std::string upstream;
    std::string relayed_head;
  } cases[] = {
      {http_answer(401, "denied"),
       "HTTP/1.1 401 Unauthorized\r\nAccess-Control-Allow-Origin: "
       "*\r\nConnection: close\r\n" +
           kSandboxLines + "content-length: 6\r\n\r\n"},
      {http_answer(299, ""),
       "HTTP/1.1 299 OK\r\nAccess-Control-Allow-Origin: *\r\nConnection: "
       "close\r\n" +
           kSandboxLines + "content-length: 0\r\n\r\n"},
      {http_answer(200, "", {"Content-Type: text/plain; name=\"\xD1\x84\""}),
       "HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\nConnection: "
       "close\r\n" +
           kSandboxLines + "content-length: 0\r\n\r\n"},
  };
  for (const auto& c : cases) {
    LoopbackServer service([&](const auto&) { return Reply{c.upstream}; });
    start_proxy(service.origin());
    std::string answer = ask(media_request(service.url("/m")));
    EXPECT_TRUE(answer.starts_with(c.relayed_head)) << answer;
  }
}

TEST_F(MediaProxyTest, RefusesWithTheFixedAnswer) {
  LoopbackServer service([](const auto&) { return Reply{http_answer(200, "x")}; });
  start_proxy(service.origin());
  std::string origin = service.origin();
  std::string upper = origin;
  upper.replace(0, 4, "HTTP");
  std::string good_target = "/media?url=" + component_encoded(origin + "/a");
  std::string too_many_headers;
  for (int i = 0; i < 101; ++i) too_many_headers += "X-H: " + std::to_string(i) + "\r\n";
  std::string requests[] = {
      media_request("https://elsewhere.example/a"),
      media_request(upper + "/a"),
      media_request(origin),
      media_request(origin + ".evil.example/a"),
      "GET /media?nourl=1 HTTP/1.1\r\n" + host_line() + "\r\n",
      "GET " + good_target + " HTTP/1.1\r\nHost: attacker.example:80\r\n\r\n",
      "GET " + good_target + " HTTP/1.1\r\n\r\n",
      media_request(origin + "/a", "Origin: https://attacker.example\r\n"),
      "GET " + good_target + "&pad=" + std::string(9000, 'p') + " HTTP/1.1\r\n" + host_line() +
          "\r\n",
      "GET " + good_target + " HTTP/1.1\r\n" + host_line() + too_many_headers + "\r\n",
      media_request(origin + "/a", "X-Long: " + std::string(9000, 'l') + "\r\n"),
  };
  for (const auto& request : requests) {
    std::string answer = ask(request);
    EXPECT_EQ(answer, kRefusedAnswer) << request.substr(0, 200);
    EXPECT_EQ(answer.size(), 47u);
  }
  EXPECT_EQ(service.requests().size(), 0u);
  EXPECT_EQ(ask(media_request(origin + "/a", "Origin: velk://localhost\r\n")),
            "HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\nConnection: "
            "close\r\n" +
                kSandboxLines + "content-length: 1\r\n\r\nx");
}

TEST_F(MediaProxyTest, UnreachableServiceGetsTheFixedBadGateway) {
  std::string origin = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  start_proxy(origin);
  std::string answer = ask(media_request(origin + "/a"));
  EXPECT_EQ(answer, kUnreachableAnswer);
  EXPECT_EQ(answer.size(), 47u);
  // A Range value with a control character cannot be sent at all.
  LoopbackServer service([](const auto&) { return Reply{http_answer(200, "x")}; });
  start_proxy(service.origin());
  EXPECT_EQ(ask(media_request(service.url("/a"), "Range: a\x01z\r\n")), kUnreachableAnswer);
}

TEST_F(MediaProxyTest, ClosesWithoutAnswerOnABadOrMissingHead) {
  LoopbackServer service([](const auto&) { return Reply{http_answer(200, "x")}; });
  start_proxy(service.origin(), std::chrono::milliseconds(200));
  EXPECT_EQ(ask(""), "");
  EXPECT_EQ(ask("GET /media?url=\xFF HTTP/1.1\r\n\r\n"), "");
  Peer stalled(proxy_->port());
  stalled.send("GET " + std::string("/media?url=") + component_encoded(service.url("/a")) +
               " HTTP/1.1\r\n" + host_line());
  EXPECT_EQ(stalled.read_all(), "") << "the head must arrive within the time limit";
  EXPECT_EQ(service.requests().size(), 0u);
}

TEST_F(MediaProxyTest, ASlowReaderPausesTheUpstreamInsteadOfBuffering) {
  constexpr std::uint64_t kBody = 256ull << 20;
  LoopbackServer service([](const auto&) {
    Reply reply{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n"};
    reply.filler_bytes = kBody;
    return reply;
  });
  start_proxy(service.origin());
  Peer reader(proxy_->port(), 64 * 1024);
  reader.send(media_request(service.url("/big")));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  std::uint64_t sent_while_stalled = service.bytes_sent();
  // Kernel socket buffers on both hops hold some megabytes; the proxy itself holds well under one.
  EXPECT_LT(sent_while_stalled, 64ull << 20);
  std::string all = reader.read_all();
  EXPECT_EQ(all.size() - all.find("\r\n\r\n") - 4, kBody);
}

// Connections that send their heads a byte at a time must not keep others waiting: a request sent
// whole is answered while a thousand of them are open, long before their heads would time out.
TEST_F(MediaProxyTest, AnswersWhileAThousandConnectionsTrickleTheirHeads) {
  constexpr int kTricklers = 1000;
  rlimit files{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
  ASSERT_GE(files.rlim_cur, rlim_t(2 * kTricklers + 100)) << "too few file descriptors";

  LoopbackServer service([](const auto&) { return Reply{http_answer(200, "x")}; });
  start_proxy(service.origin(), std::chrono::minutes(1));
  std::vector<std::unique_ptr<Peer>> tricklers;
  for (int i = 0; i < kTricklers; ++i) {
    tricklers.push_back(std::make_unique<Peer>(proxy_->port()));
    tricklers.back()->try_send("G");
  }
  for (auto& peer : tricklers) peer->try_send("E");
  EXPECT_EQ(ask(media_request(service.url("/a"))),
            "HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n" +
                kSandboxLines + "content-length: 1\r\n\r\nx");
  for (auto& peer : tricklers) peer->try_send("T");
}

// A port nothing listens on: bound by the system, then let go.
std::uint16_t free_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

TEST_F(MediaProxyTest, ListensOnThePreferredPortWhileItIsFreeElseOnAnother) {
  auto start_preferring = [](std::uint16_t port) {
    auto proxy = MediaProxy::start(
        proxy_curl_loops(), ClientPair::process_wide(),
        MediaProxySettings{.service = {"http://127.0.0.1:9"}, .preferred_port = port});
    EXPECT_TRUE(proxy.ok()) << proxy.error().text;
    return proxy.ok() ? proxy.value()->port() : std::uint16_t{0};
  };
  const std::uint16_t preferred = free_port();
  EXPECT_EQ(start_preferring(preferred), preferred);
  const std::uint16_t other = start_preferring(preferred);
  EXPECT_NE(other, preferred);
  EXPECT_NE(other, 0);
}

TEST(RememberedPort, OnlyAPortNumberComesBack) {
  auto file = std::filesystem::temp_directory_path() / ("velk-port-" + std::to_string(getpid())) /
              "media-proxy-port";
  EXPECT_EQ(read_remembered_port(file), 0) << "no file yet";
  remember_port(file, 41234);
  EXPECT_EQ(read_remembered_port(file), 41234);
  for (const char* text : {"", "80\n", "65536\n", "4123x\n", "-1\n", "99999999999999\n"}) {
    std::ofstream(file, std::ios::trunc) << text;
    EXPECT_EQ(read_remembered_port(file), 0) << text;
  }
  std::filesystem::remove_all(file.parent_path());
}

TEST(ProxyRequestHead, FindsRangeHostOriginAndFetchMetadata) {
  ProxyRequestHead head("POST   /media?url=x\tHTTP/1.1\r\n");
  EXPECT_EQ(head.target(), "/media?url=x");
  EXPECT_FALSE(head.has_fetch_metadata());
  for (const char* line : {"Range: bytes=1-\r\n", "host:  a:1 \r\n", "rAnGe:bytes=5-\r\n",
                           "range : bytes=9-\r\n", "Origin: velk://localhost\r\n", "junk\r\n",
                           "sec-fetch-dest: Video\r\n", "SEC-FETCH-SITE:cross-site\r\n"})
    EXPECT_EQ(head.add_header_line(line), ProxyRequestHead::Verdict::more) << line;
  EXPECT_EQ(head.range(), "bytes=5-");
  EXPECT_EQ(head.hosts(), std::vector<std::string>{"a:1"});
  EXPECT_EQ(head.origins(), std::vector<std::string>{"velk://localhost"});
  EXPECT_TRUE(head.has_fetch_metadata());
  EXPECT_EQ(head.fetch_dest(), "video");
  EXPECT_EQ(head.fetch_site(), "cross-site");
  EXPECT_EQ(head.add_header_line(" \r\n"), ProxyRequestHead::Verdict::end);
  EXPECT_EQ(ProxyRequestHead("GET\r\n").target(), "");
}

TEST(ProxyRequestHead, DecodesTheUrlParameterAsWritten) {
  struct Case {
    const char* target;
    const char* address;
  } cases[] = {
      {"/media?url=https%3A%2F%2Fs%2Fa%20b", "https://s/a b"},
      {"/media?x=1&url=a+b&url=second", "a b"},
      {"/media?url=a&b", "a"},
      {"/media?url=%zz%4", "%zz%4"},
      {"/media?url=%41%", "A%"},
      {"/media?url=%D1%84%FF", "ф\uFFFD"},
      {"/media?curl=q", "q"},
      {"/media", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_url_parameter(c.target), c.address) << c.target;
}

}  // namespace
}  // namespace velk::net
