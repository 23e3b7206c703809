#include "host/net/upload_request.h"

#include "host/core/unicode_trim.h"

namespace velk::net {
namespace {

// Only the direct attempt's description is reported; without a direct attempt, the first one's.
std::string upload_failure(const Unanswered& failure) {
  if (failure.direct_failure == kNotRetried)
    return failure.system_failure + " | direct: " + failure.direct_failure;
  return failure.direct_failure;
}

}  // namespace

OutgoingRequest form_request(const UploadSettings& settings, const std::string& url,
                             const std::optional<std::string>& token, const std::string& boundary) {
  OutgoingRequest request{
      .method = "POST",
      .url = url,
      .headers = {settings.service.origin_header(), settings.service.referer_header(),
                  "Content-Type: multipart/form-data; boundary=" + boundary},
      .body = std::nullopt,
      .stall_limit = settings.stall_limit,
  };
  if (token) {
    std::string trimmed = trim_unicode_whitespace(*token);
    if (!trimmed.empty()) request.headers.push_back("Authorization: Bearer " + trimmed);
  }
  return request;
}

Result<HttpResult> upload_answer(AnswerOutcome outcome, const std::string& content_failure) {
  if (auto* result = std::get_if<HttpResult>(&outcome)) return std::move(*result);
  if (auto* failure = std::get_if<Unanswered>(&outcome))
    return Error{"Ошибка загрузки файла: " +
                 (content_failure.empty() ? upload_failure(*failure) : content_failure)};
  return Error{"Ошибка чтения ответа: " + std::get<ReadFailed>(outcome).description};
}

}  // namespace velk::net
