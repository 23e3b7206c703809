#include <future>
#include <memory>

#include "host/net/curl_global.h"
#include "host/net/http_get.h"
#include "host/update/http_get.h"

namespace velk::update {
namespace {

struct Download {
  std::function<void(std::optional<std::uint64_t>)> on_start;
  std::function<void(std::size_t)> on_chunk;
  HttpGetResponse response;
  std::promise<Result<HttpGetResponse>> done;
};

Result<HttpGetResponse> get_and_wait(const HttpGetRequest& request) {
  auto download = std::make_shared<Download>();
  download->on_start = request.on_start;
  download->on_chunk = request.on_chunk;
  auto outcome = download->done.get_future();

  net::HttpGetOptions options;
  options.timeout = request.timeout;
  if (!request.accept.empty()) options.headers.push_back("Accept: " + request.accept);
  net::HttpGetCallbacks callbacks{
      .on_head =
          [download](int status, std::optional<std::uint64_t> content_length) {
            download->response.status = status;
            if (status >= 200 && status <= 299 && download->on_start) {
              download->on_start(content_length);
            }
            return true;
          },
      .on_chunk =
          [download](std::string_view chunk) {
            download->response.body.append(chunk);
            if (download->response.status >= 200 && download->response.status <= 299 &&
                download->on_chunk) {
              download->on_chunk(chunk.size());
            }
            return true;
          },
      .on_done =
          [download](Result<int> end) {
            if (!end) {
              download->done.set_value(Error{"error sending request: " + end.error().text});
            } else {
              download->response.status = *end;
              download->done.set_value(std::move(download->response));
            }
          },
  };
  net::http_get(request.url, std::move(options), std::move(callbacks));
  return outcome.get();
}

}  // namespace

HttpGet service_http_get() {
  // Set up here, on the thread that builds the updater, not on the task-runtime worker of the
  // first call: OpenSSL keeps some per-thread state from its set-up, which a worker that ends
  // after OpenSSL's own clean-up at exit would leave behind.
  net::ensure_curl_initialized();
  return &get_and_wait;
}

}  // namespace velk::update
