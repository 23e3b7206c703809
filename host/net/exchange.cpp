#include "host/net/exchange.h"

#include <boost/asio/dispatch.hpp>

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
  current_ = std::make_shared<Transfer>(client, build_(), std::move(events));
  loop_.start(current_);
}

void Exchange::on_attempt_end(TransferEnd end) {
  auto finished = std::move(current_);  // breaks the cycle through the transfer's callbacks
  if (end.answered) {
    if (events_.on_finished) events_.on_finished(std::move(end));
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

void Exchange::resume() {
  if (current_) loop_.resume(current_);
}

void Exchange::cancel() {
  if (!current_) return;
  loop_.cancel(current_);
  current_.reset();
}

}  // namespace velk::net
