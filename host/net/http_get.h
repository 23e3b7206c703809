#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/result.h"

namespace velk::net {

// A streamed HTTP GET for the host's own downloads (release files, update packages), through the
// same two clients as the service requests: the system client first and, only when it gets no
// answer at all, the direct client. Any status is an answer; redirects are followed.
//
// All callbacks run on the network thread that carries every transfer, one at a time, never on
// the caller's thread: they must return quickly and must never wait for another download.
struct HttpGetCallbacks {
  // The answer's status and its Content-Length when known. Return false to stop (for example on
  // a status other than 200); on_done then reports "cancelled".
  std::function<bool(int status, std::optional<std::uint64_t> content_length)> on_head;
  // The next piece of the body. Return false to stop; on_done then reports "cancelled".
  std::function<bool(std::string_view chunk)> on_chunk;
  // Called once at the end: the status of a body read to its end, or the reason it failed
  // ("cancelled", the network failure of both attempts, or a broken body).
  std::function<void(Result<int> outcome)> on_done;
};

struct HttpGetOptions {
  std::vector<std::string> headers;  // extra "Name: value" lines
  // Per attempt, until the body is read; 0 for none (the transfer's stall limit then applies).
  std::chrono::milliseconds timeout{0};
};

void http_get(std::string url, HttpGetOptions options, HttpGetCallbacks callbacks);

}  // namespace velk::net
