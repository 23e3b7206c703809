#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"
#include "host/net/exchange.h"
#include "host/net/http_result.h"
#include "host/net/service_origin.h"

namespace velk::net {

// `HttpRequestArgs`.
struct FetchArgs {
  std::string method;
  std::string url;
  std::optional<std::string> token;
  std::optional<std::string> body;
};

// Decodes the call arguments of velk_fetch; errors are the full rejection texts.
Result<FetchArgs> decode_fetch_args(std::string_view args_json);

struct ForwardSettings {
  ServiceOrigin service;
  std::chrono::milliseconds attempt_timeout{20000};
};

// velk_fetch: sends the request with the service's headers by the fallback rule and answers the
// whole answer, or one of the command's error texts. `done` runs on the curl loop's strand, or
// at once on the caller's thread for an invalid method (nothing is sent then).
void forward_request(CurlLoop& loop, ClientPair clients, const ForwardSettings& settings,
                     FetchArgs args, std::function<void(Result<HttpResult>)> done);

}  // namespace velk::net
