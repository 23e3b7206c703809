#pragma once

#include <curl/curl.h>

#include "host/core/result.h"

namespace velk::net {

// Sets options on an easy handle and keeps the first failure. A handle whose options did not all
// take is never started: it would run without a limit or a check that it was meant to have.
class EasyOptions {
 public:
  explicit EasyOptions(CURL* easy) : easy_(easy) {}

  template <typename Value>
  EasyOptions& set(CURLoption option, Value value) {
    if (failure_ == CURLE_OK) failure_ = curl_easy_setopt(easy_, option, value);
    return *this;
  }

  Result<void> result() const;

 private:
  CURL* easy_;
  CURLcode failure_ = CURLE_OK;
};

// Ends the process when a multi or share call that cannot fail in a correct program fails.
void require_multi(CURLMcode code);
void require_share(CURLSHcode code);

}  // namespace velk::net
