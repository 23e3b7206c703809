#include "host/net/http_get.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <memory>

#include "host/net/exchange.h"

namespace velk::net {

void http_get(std::string url, HttpGetOptions options, HttpGetCallbacks callbacks) {
  struct Download {
    HttpGetCallbacks callbacks;
    std::shared_ptr<Exchange> exchange;
    int status = 0;
    bool stopped = false;
    bool reported = false;

    void report(Result<int> outcome) {
      if (reported) return;
      reported = true;
      exchange.reset();
      callbacks.on_done(std::move(outcome));
    }
    // curl may not be re-entered from its callbacks: the transfer is cancelled right after.
    void stop() {
      if (stopped) return;
      stopped = true;
      boost::asio::post(curl_loop().strand(), [this, keep = exchange] {
        if (keep) keep->cancel();
        report(Error{"cancelled"});
      });
    }
  };
  auto download = std::make_shared<Download>();
  download->callbacks = std::move(callbacks);
  auto build = [url = std::move(url), options = std::move(options)] {
    OutgoingRequest request;
    request.url = url;
    request.headers = options.headers;
    request.timeout = options.timeout;
    return request;
  };
  ExchangeEvents events{
      .on_head =
          [download](const ResponseHead& head) {
            download->status = head.status;
            std::optional<std::uint64_t> length;
            if (const std::string* value = head.find("content-length")) {
              try {
                length = std::stoull(*value);
              } catch (const std::exception&) {
              }
            }
            if (download->callbacks.on_head && !download->callbacks.on_head(head.status, length))
              download->stop();
          },
      .on_body =
          [download](std::string_view chunk) {
            if (download->stopped) return true;
            if (download->callbacks.on_chunk && !download->callbacks.on_chunk(chunk))
              download->stop();
            return true;
          },
      .on_unanswered =
          [download](std::string system_failure, std::string direct_failure) {
            download->report(Error{system_failure + " | direct: " + direct_failure});
          },
      .on_finished =
          [download](TransferEnd end) {
            if (download->stopped) return;
            if (!end.ok) return download->report(Error{std::move(end.description)});
            download->report(download->status);
          },
  };
  boost::asio::dispatch(curl_loop().strand(),
                        [download, build = std::move(build), events = std::move(events)]() mutable {
                          auto exchange = Exchange::start(curl_loop(), ClientPair::process_wide(),
                                                          std::move(build), std::move(events));
                          if (!download->reported) download->exchange = std::move(exchange);
                        });
}

}  // namespace velk::net
