#pragma once

#include <functional>
#include <string>
#include <variant>

#include "host/net/exchange.h"
#include "host/net/http_result.h"

namespace velk::net {

// Neither client got an answer.
struct Unanswered {
  std::string system_failure;
  std::string direct_failure;
};

// An answer arrived but its body could not be read to the end.
struct ReadFailed {
  std::string description;
};

using AnswerOutcome = std::variant<HttpResult, Unanswered, ReadFailed>;

// Sends a request by the fallback rule and reads the whole answer into an HttpResult.
// `done` is called once, on the curl loop's strand. The exchange is for resume().
std::shared_ptr<Exchange> fetch_answer(CurlLoop& loop, ClientPair clients, Exchange::RequestBuilder build,
                  std::function<void(AnswerOutcome)> done);

}  // namespace velk::net
