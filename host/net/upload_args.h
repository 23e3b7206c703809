#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::net {

// `UploadFileArgs`; `bytes` holds the file's content.
struct UploadArgs {
  std::string url;
  std::optional<std::string> token;
  std::string filename;
  std::string mime_type;
  std::string bytes;
};

// Decodes the call arguments of velk_upload_file; errors are the full rejection texts, the same
// as the shell's argument decoding gives. The byte list goes straight into `bytes`: a 20 MiB file
// is some 70 MB of JSON text, far too much to hold as a tree of JSON values.
Result<UploadArgs> decode_upload_args(std::string_view args_json);

}  // namespace velk::net
