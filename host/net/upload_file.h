#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"
#include "host/net/exchange.h"
#include "host/net/http_result.h"
#include "host/net/service_origin.h"
#include "host/net/upload_args.h"

namespace velk::net {

struct UploadSettings {
  ServiceOrigin service;
  std::chrono::milliseconds attempt_timeout{120000};
};

// velk_upload_file: posts the file as a one-part multipart form by the fallback rule (a new
// boundary per attempt; no second attempt once the first may have sent the form) and answers the whole answer, or one of the command's error texts.
// `done` runs on the curl loop's strand. The token slot is neither read nor written.
void upload_file(CurlLoop& loop, ClientPair clients, const UploadSettings& settings,
                 UploadArgs args, std::function<void(Result<HttpResult>)> done);

}  // namespace velk::net
