#pragma once

#include <optional>
#include <string>

#include "host/core/result.h"
#include "host/net/answer_fetch.h"
#include "host/net/outgoing_request.h"
#include "host/net/upload_file.h"

namespace velk::net {

// What every form of velk_upload_file shares.

// The request without its body: the body goes in as `Content-Type` says, with `boundary`.
OutgoingRequest form_request(const UploadSettings& settings, const std::string& url,
                             const std::optional<std::string>& token, const std::string& boundary);

// The command's answer to an exchange's outcome. `content_failure`, when not empty, is why the
// content could not be sent, and names the failure instead of the clients' descriptions.
Result<HttpResult> upload_answer(AnswerOutcome outcome, const std::string& content_failure);

}  // namespace velk::net
