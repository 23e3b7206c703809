#include "host/net/curl_options.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velk::net {

Result<void> EasyOptions::result() const {
  if (failure_ == CURLE_OK) return {};
  return Error{std::string("cannot set up the request: ") + curl_easy_strerror(failure_)};
}

void require_multi(CURLMcode code) {
  if (code == CURLM_OK) return;
  std::fprintf(stderr, "velk: libcurl multi call failed: %s\n", curl_multi_strerror(code));
  std::abort();
}

void require_share(CURLSHcode code) {
  if (code == CURLSHE_OK) return;
  std::fprintf(stderr, "velk: libcurl share call failed: %s\n", curl_share_strerror(code));
  std::abort();
}

}  // namespace velk::net
