#pragma once

#include <curl/curl.h>

#include <array>
#include <mutex>
#include <string>

#include "host/core/result.h"
#include "host/net/proxy_environment.h"

namespace velk::net {

// "User-Agent" of every request, the same on every operating system.
inline constexpr const char* kUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
    "VELK-Messenger/0.1.0";

// One of the host's two HTTP clients: a curl share handle (cookie jar, DNS cache, TLS sessions)
// and the settings every request through it gets. The system client goes through the proxy of
// its ProxyEnvironment; the direct client never uses a proxy.
class HttpClient {
 public:
  static HttpClient system(ProxyEnvironment proxies);
  static HttpClient direct();

  HttpClient(HttpClient&& other) noexcept;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  ~HttpClient();

  // Puts the client's settings on a fresh easy handle that will fetch `url`.
  Result<void> apply(CURL* easy, const std::string& url) const;

 private:
  struct Share;
  HttpClient(bool use_proxy, ProxyEnvironment proxies);

  bool use_proxy_;
  ProxyEnvironment proxies_;
  Share* share_;
};

// The process-wide clients, each built on first use under a one-time guard and kept until exit.
// The system client reads the proxy environment when it is built.
const HttpClient& system_client();
const HttpClient& direct_client();

}  // namespace velk::net
