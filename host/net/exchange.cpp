#include "host/net/exchange.h"

#include <boost/asio/dispatch.hpp>

#include "host/net/http_method.h"

namespace velk::net {

ClientPair ClientPair::process_wide() { return ClientPair{&system_client, &direct_client}; }

std::shared_ptr<Exchange> Exchange::start(CurlLoop& loop, ClientPair clients, RequestBuilder build,
                                          ExchangeEvents events) {
  std::shared_ptr<Exchange> exchange(
      new Exchange(loop, std::move(clients), std::move(build), std::move(events)));
  boost::asio::dispatch(loop.strand(),
                        [exchange] { exchange->attempt(exchange->clients_.system()); });
  return exchange;
}

void Exchange::attempt(const HttpClient& client) {
  // The transfer's callbacks keep the exchange alive until the attempt ends.
  auto self = shared_from_this();
  TransferEvents events{
      .on_head =
          [self](const ResponseHead& head) {
            if (self->events_.on_head) self->events_.on_head(head);
          },
      .on_body =
          [self](std::string_view chunk) {
            return self->events_.on_body ? self->events_.on_body(chunk) : true;
          },
      .on_end = [self](TransferEnd end) { self->on_attempt_end(std::move(end)); },
  };
  OutgoingRequest request = build_();
  if (!direct_tried_) idempotent_ = is_idempotent_http_method(request.method);
  current_ = std::make_shared<Transfer>(client, std::move(request), std::move(events));
  loop_.start(current_);
}

void Exchange::on_attempt_end(TransferEnd end) {
  auto finished = std::move(current_);  // breaks the cycle through the transfer's callbacks
  if (end.answered) {
    if (events_.on_finished) events_.on_finished(std::move(end));
    return;
  }
  if (!direct_tried_ && !may_retry(end)) {
    if (events_.on_unanswered)
      events_.on_unanswered(std::move(end.description), std::string(kNotRetried));
    return;
  }
  if (!direct_tried_) {
    direct_tried_ = true;
    system_failure_ = std::move(end.description);
    attempt(clients_.direct());
    return;
  }
  if (events_.on_unanswered)
    events_.on_unanswered(std::move(system_failure_), std::move(end.description));
}

bool Exchange::may_retry(const TransferEnd& end) const { return idempotent_ || !end.maybe_sent; }

void Exchange::resume() {
  if (current_) loop_.resume(current_);
}

void Exchange::cancel() {
  if (!current_) return;
  loop_.cancel(current_);
  current_.reset();
}

}  // namespace velk::net
