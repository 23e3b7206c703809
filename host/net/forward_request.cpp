#include "host/net/forward_request.h"

#include "host/bridge/call_args.h"
#include "host/core/token_slot.h"
#include "host/core/unicode_trim.h"
#include "host/net/answer_fetch.h"
#include "host/net/http_method.h"

namespace velk::net {

Result<FetchArgs> decode_fetch_args(std::string_view args_json) {
  constexpr std::string_view kCommand = "velk_fetch";
  auto call = CallArgs::parse(args_json, kCommand);
  if (!call) return call.error();
  auto record = call->required_object("args");
  if (!record) return record.error();
  FieldReader fields(**record);
  auto method = fields.required_string("method");
  if (!method) return Error{call->invalid("args", method.error().text)};
  auto url = fields.required_string("url");
  if (!url) return Error{call->invalid("args", url.error().text)};
  auto token = fields.optional_string("token");
  if (!token) return Error{call->invalid("args", token.error().text)};
  auto body = fields.optional_string("body");
  if (!body) return Error{call->invalid("args", body.error().text)};
  return FetchArgs{*method, *url, *token, *body};
}

namespace {

OutgoingRequest build_request(const ForwardSettings& settings, const FetchArgs& args) {
  OutgoingRequest request{
      .method = args.method,
      .url = args.url,
      .headers = {"Content-Type: application/json", "Accept: application/json",
                  settings.service.origin_header(), settings.service.referer_header()},
      .body = args.body,
      .timeout = settings.attempt_timeout,
  };
  if (args.token) {
    std::string token = trim_unicode_whitespace(*args.token);
    if (!token.empty()) {
      TokenSlot::instance().replace(token);
      request.headers.push_back("Authorization: Bearer " + token);
    }
  }
  return request;
}

std::string network_error(const Unanswered& failure) {
  return "Ошибка сети: " + failure.system_failure + " | direct: " + failure.direct_failure;
}

}  // namespace

void forward_request(CurlLoop& loop, ClientPair clients, const ForwardSettings& settings,
                     FetchArgs args, std::function<void(Result<HttpResult>)> done) {
  if (!is_valid_http_method(args.method)) {
    done(Error{"invalid method: invalid HTTP method"});
    return;
  }
  auto build = [settings, args = std::move(args)] { return build_request(settings, args); };
  fetch_answer(loop, std::move(clients), std::move(build),
               [done = std::move(done)](AnswerOutcome outcome) {
                 if (auto* result = std::get_if<HttpResult>(&outcome))
                   return done(std::move(*result));
                 if (auto* failure = std::get_if<Unanswered>(&outcome))
                   return done(Error{network_error(*failure)});
                 done(Error{"Ошибка чтения ответа: " + std::get<ReadFailed>(outcome).description});
               });
}

}  // namespace velk::net
