#include "host/net/http_client.h"

#include <openssl/ssl.h>

#include <cstdlib>

#include "host/net/curl_global.h"
#include "host/net/curl_options.h"
#include "host/net/root_store.h"

namespace velk::net {

struct HttpClient::Share {
  CURLSH* handle = (ensure_curl_initialized(), curl_share_init());
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  Share() {
    if (!handle) std::abort();  // out of memory: nothing sensible is left to do
    // Without its locks a share handle used from several loops corrupts what it holds.
    require_share(curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &Share::lock));
    require_share(curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Share::unlock));
    require_share(curl_share_setopt(handle, CURLSHOPT_USERDATA, this));
    // A kind of data this libcurl cannot share stays with each handle: slower, never wrong.
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~Share() { curl_share_cleanup(handle); }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Share*>(self)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Share*>(self)->locks[data].unlock();
  }
};

HttpClient::HttpClient(bool use_proxy, ProxyEnvironment proxies)
    : use_proxy_(use_proxy), proxies_(std::move(proxies)), share_(new Share) {}

HttpClient::HttpClient(HttpClient&& other) noexcept
    : use_proxy_(other.use_proxy_), proxies_(std::move(other.proxies_)), share_(other.share_) {
  other.share_ = nullptr;
}

HttpClient::~HttpClient() { delete share_; }

HttpClient HttpClient::system(ProxyEnvironment proxies) {
  return HttpClient(true, std::move(proxies));
}

HttpClient HttpClient::direct() { return HttpClient(false, {}); }

namespace {

// Every TLS connection (to servers and to proxies) trusts the built-in roots and nothing else.
CURLcode use_builtin_roots(CURL*, void* ssl_context, void*) {
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_context), builtin_root_store());
  return CURLE_OK;
}

}  // namespace

Result<void> HttpClient::apply(CURL* easy, const std::string& url) const {
  EasyOptions options(easy);
  options.set(CURLOPT_SHARE, share_->handle)
      .set(CURLOPT_USERAGENT, kUserAgent)
      .set(CURLOPT_CONNECTTIMEOUT_MS, 15000L)
      .set(CURLOPT_COOKIEFILE, "")  // in-memory jar, nothing read or saved
      .set(CURLOPT_FOLLOWLOCATION, 1L)
      .set(CURLOPT_MAXREDIRS, 10L)
      .set(CURLOPT_PROTOCOLS_STR, "http,https")
      .set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https")
      .set(CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1)
      .set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
  // No bundle file or folder of the machine is read; the roots come from the callback.
  options.set(CURLOPT_CAINFO, nullptr)
      .set(CURLOPT_CAPATH, nullptr)
      .set(CURLOPT_PROXY_CAINFO, nullptr)
      .set(CURLOPT_PROXY_CAPATH, nullptr)
      .set(CURLOPT_SSL_CTX_FUNCTION, &use_builtin_roots)
      .set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L)
      .set(CURLOPT_NOSIGNAL, 1L);
  // An explicit proxy (or "" for none) keeps curl from consulting the environment per request.
  options.set(CURLOPT_PROXY, use_proxy_ ? proxies_.proxy_for(url).c_str() : "");
  if (use_proxy_ && !proxies_.no_proxy.empty())
    options.set(CURLOPT_NOPROXY, proxies_.no_proxy.c_str());
  return options.result();
}

// Both live until the process ends; they are never destroyed, so no transfer still running on a
// worker at exit can outlive its share handle.
const HttpClient& system_client() {
  static const HttpClient* client =
      new HttpClient(HttpClient::system(ProxyEnvironment::from_process()));
  return *client;
}

const HttpClient& direct_client() {
  static const HttpClient* client = new HttpClient(HttpClient::direct());
  return *client;
}

}  // namespace velk::net
