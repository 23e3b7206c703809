#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"
#include "host/net/body_pipe.h"
#include "host/net/exchange.h"
#include "host/net/http_result.h"
#include "host/net/service_origin.h"
#include "host/net/upload_args.h"

namespace velk::net {

struct UploadSettings {
  ServiceOrigin service;
  // An attempt has no overall limit, so a large file gets through a slow link; it fails once
  // no byte has moved for this long.
  std::chrono::seconds stall_limit = kStallLimit;
};

// velk_upload_file: posts the file as a one-part multipart form by the fallback rule (a new
// boundary per attempt; no second attempt once the first may have sent the form) and answers the
// whole answer, or one of the command's error texts. `done` runs on the curl loop's strand. The
// token slot is neither read nor written.
void upload_file(CurlLoop& loop, ClientPair clients, const UploadSettings& settings,
                 UploadArgs args, std::function<void(Result<HttpResult>)> done);

// velk_upload_file with the content read while it is sent: the same form, headers and answers.
struct StreamedUpload {
  std::string url;
  std::optional<std::string> token;
  std::string filename;
  std::string mime_type;
};

// Sends `pipe`'s content as velk_upload_file sends its bytes; the producer fills the pipe from
// any thread. When the content cannot be sent again, the direct client's attempt fails rather
// than send part of a file. The pipe is abandoned once the answer is in.
void upload_stream(CurlLoop& loop, ClientPair clients, const UploadSettings& settings,
                   StreamedUpload upload, std::shared_ptr<BodyPipe> pipe,
                   std::function<void(Result<HttpResult>)> done);

}  // namespace velk::net
