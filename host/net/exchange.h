#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/net/curl_loop.h"
#include "host/net/transfer.h"

namespace velk::net {

// The two clients an exchange may use, each fetched (and so built) only when needed.
struct ClientPair {
  std::function<const HttpClient&()> system;
  std::function<const HttpClient&()> direct;

  // The process-wide system and direct clients.
  static ClientPair process_wide();
};

// The second description of an exchange whose first attempt may have reached the server with a
// request that is not safe to repeat: no second attempt is made.
inline constexpr std::string_view kNotRetried =
    "not retried, the request may have reached the service";

struct ExchangeEvents {
  // The answer's head arrived (from whichever client got it). No attempt follows.
  std::function<void(const ResponseHead&)> on_head;
  // A chunk of the answer's body; false pauses the exchange until resume().
  std::function<bool(std::string_view)> on_body;
  // Neither client got an answer: the failure descriptions of both attempts, in order.
  std::function<void(std::string system_failure, std::string direct_failure)> on_unanswered;
  // After an answer: the body ended (ok) or reading it failed (with a description).
  std::function<void(TransferEnd)> on_finished;
};

// One request sent by the fallback rule: an attempt with the system client and, only if that
// attempt gets no answer at all, one more with the direct client. Each attempt gets a freshly
// built request. A request that is not idempotent (POST, PATCH, ...) is sent again only when the
// first attempt surely sent none of it, so a retry never doubles a write. Callbacks run on the
// curl loop's strand.
class Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  using RequestBuilder = std::function<OutgoingRequest()>;

  static std::shared_ptr<Exchange> start(CurlLoop& loop, ClientPair clients, RequestBuilder build,
                                         ExchangeEvents events);

  // On the loop's strand only.
  void resume();
  void cancel();

 private:
  Exchange(CurlLoop& loop, ClientPair clients, RequestBuilder build, ExchangeEvents events)
      : loop_(loop),
        clients_(std::move(clients)),
        build_(std::move(build)),
        events_(std::move(events)) {}
  void attempt(const HttpClient& client);
  void on_attempt_end(TransferEnd end);
  bool may_retry(const TransferEnd& end) const;

  CurlLoop& loop_;
  ClientPair clients_;
  RequestBuilder build_;
  ExchangeEvents events_;
  std::shared_ptr<Transfer> current_;
  bool direct_tried_ = false;
  bool idempotent_ = true;  // of the first attempt's request
  std::string system_failure_;
};

}  // namespace velk::net
