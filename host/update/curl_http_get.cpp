#include <curl/curl.h>

#include <memory>

#include "host/update/http_get.h"

namespace velk::update {
namespace {

struct Transfer {
  const HttpGetRequest& request;
  CURL* handle;
  HttpGetResponse response;
  bool started = false;
};

void announce_start(Transfer& transfer) {
  if (transfer.started) return;
  transfer.started = true;
  if (!transfer.request.on_start) return;
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  transfer.request.on_start(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::size_t length = size * count;
  announce_start(transfer);
  transfer.response.body.append(data, length);
  if (transfer.request.on_chunk) transfer.request.on_chunk(length);
  return length;
}

Result<HttpGetResponse> perform(const HttpGetRequest& request) {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) return Error{"the HTTP client could not be initialised"};
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return Error{"the HTTP client could not be initialised"};
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr,
                                                                      &curl_slist_free_all);
  if (!request.accept.empty()) {
    headers.reset(curl_slist_append(nullptr, ("Accept: " + request.accept).c_str()));
  }
  Transfer transfer{request, handle.get(), {}};
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "velk-messenger-updater");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK) return Error{std::string("error sending request: ") + curl_easy_strerror(rc)};
  announce_start(transfer);  // an empty body still starts
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  return std::move(transfer.response);
}

}  // namespace

HttpGet curl_http_get() { return &perform; }

}  // namespace velk::update
