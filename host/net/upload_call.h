#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"
#include "host/net/service_origin.h"
#include "host/net/upload_file.h"

namespace velk::net {

// A streamed upload as the page asks for it: a POST on the app scheme whose body is the file.
struct UploadCall {
  std::string method;
  std::optional<std::string> secret;  // the secret header, when present
  bool from_app_page = false;         // sent by the main view while it shows the app's own page
  std::map<std::string, std::string> params;  // url, filename, mime_type, size[, progress]
};

struct AcceptedUpload {
  StreamedUpload upload;
  std::uint64_t size = 0;
  std::optional<std::uint32_t> progress_channel;
};

// The text a call that is not the app page's gets, the same as the bridge gives.
inline constexpr const char* kUploadRefusal = "host commands are not available to this page";

// Whether the call is a POST from the app page with this process's secret.
bool is_app_call(const UploadCall& call, std::string_view secret);

// Accepts a call only from the app page with this process's secret, to an address on the
// service; the token is the session's, never the page's.
Result<AcceptedUpload> accept_upload_call(const UploadCall& call, std::string_view secret,
                                          const ServiceOrigin& service, std::string token);

// The `offset` of a piece of the file, or none when it is missing or not a count.
std::optional<std::uint64_t> piece_offset(const UploadCall& call);

// The progress message of a streamed upload: {"sent":…,"total":…}.
std::string upload_progress_json(std::uint64_t sent, std::uint64_t total);

}  // namespace velk::net
