#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::update {

struct HttpGetRequest {
  std::string url;
  std::string accept;  // value of the Accept header, empty for none
  // Called once the answer's headers are in (with Content-Length when known), then per chunk.
  std::function<void(std::optional<std::uint64_t> content_length)> on_start;
  std::function<void(std::size_t chunk_length)> on_chunk;
  // Per attempt, until the body is read. Without one, only a stalled transfer fails.
  std::chrono::milliseconds timeout{0};
};

struct HttpGetResponse {
  long status = 0;
  std::string body;
};

// One blocking GET. Errors are transport failures only; an HTTP error status is a response.
using HttpGet = std::function<Result<HttpGetResponse>(const HttpGetRequest& request)>;

// Through the host's HTTP clients (system client, then direct). It waits for work done on the
// task runtime, so call it from a thread of its own, never from a task-runtime worker.
HttpGet service_http_get();

}  // namespace velk::update
