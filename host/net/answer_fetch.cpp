/*
 * Turns an Exchange's streaming events into one AnswerOutcome. The head's status and each body
 * chunk collect in a shared Answer; a terminal event then hands done an HttpResult built from
 * them, an Unanswered, or a ReadFailed.
 */
#include "host/net/answer_fetch.h"

#include <memory>

namespace velk::net {

std::shared_ptr<Exchange> fetch_answer(CurlLoop& loop, ClientPair clients, Exchange::RequestBuilder build,
                  std::function<void(AnswerOutcome)> done) {
  struct Answer {
    int status = 0;
    std::string body;
    std::function<void(AnswerOutcome)> done;
  };
  // Shared by all four callbacks, so the status, body and done live as long as any of them.
  auto answer = std::make_shared<Answer>();
  answer->done = std::move(done);
  ExchangeEvents events{
      .on_head = [answer](const ResponseHead& head) { answer->status = head.status; },
      .on_body =
          [answer](std::string_view chunk) {
            answer->body.append(chunk);
            // Answering true lets the transfer keep reading.
            return true;
          },
      .on_unanswered =
          [answer](std::string system_failure, std::string direct_failure) {
            answer->done(Unanswered{std::move(system_failure), std::move(direct_failure)});
          },
      .on_finished =
          [answer](TransferEnd end) {
            if (!end.ok) {
              answer->done(ReadFailed{std::move(end.description)});
              return;
            }
            answer->done(make_http_result(answer->status, answer->body));
          },
  };
  return Exchange::start(loop, std::move(clients), std::move(build), std::move(events));
}

}  // namespace velk::net
