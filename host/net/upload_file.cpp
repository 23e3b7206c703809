#include "host/net/upload_file.h"

#include <memory>

#include "host/core/unicode_trim.h"
#include "host/net/answer_fetch.h"
#include "host/net/multipart_form.h"

namespace velk::net {
namespace {

OutgoingRequest build_request(const UploadSettings& settings, const UploadArgs& args) {
  std::string boundary = new_form_boundary();
  OutgoingRequest request{
      .method = "POST",
      .url = args.url,
      .headers = {settings.service.origin_header(), settings.service.referer_header(),
                  "Content-Type: multipart/form-data; boundary=" + boundary},
      .body = single_file_form(boundary, args.filename, args.mime_type, args.bytes),
      .timeout = settings.attempt_timeout,
  };
  if (args.token) {
    std::string token = trim_unicode_whitespace(*args.token);
    if (!token.empty()) request.headers.push_back("Authorization: Bearer " + token);
  }
  return request;
}

// Only the direct attempt's description is reported; without a direct attempt, the first one's.
std::string upload_failure(const Unanswered& failure) {
  if (failure.direct_failure == kNotRetried)
    return failure.system_failure + " | direct: " + failure.direct_failure;
  return failure.direct_failure;
}

}  // namespace

void upload_file(CurlLoop& loop, ClientPair clients, const UploadSettings& settings,
                 UploadArgs args, std::function<void(Result<HttpResult>)> done) {
  auto shared_args = std::make_shared<const UploadArgs>(std::move(args));
  auto build = [settings, shared_args] { return build_request(settings, *shared_args); };
  fetch_answer(loop, std::move(clients), std::move(build),
               [done = std::move(done)](AnswerOutcome outcome) {
                 if (auto* result = std::get_if<HttpResult>(&outcome))
                   return done(std::move(*result));
                 if (auto* failure = std::get_if<Unanswered>(&outcome))
                   return done(Error{"Ошибка загрузки файла: " + upload_failure(*failure)});
                 done(Error{"Ошибка чтения ответа: " + std::get<ReadFailed>(outcome).description});
               });
}

}  // namespace velk::net
