#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/core/result.h"
#include "host/net/chosen_files.h"
#include "host/net/upload_file.h"

namespace velk::net {

// velk_upload_file with the content read from a file the user chose, while it is sent.
struct FileUpload {
  std::string url;
  std::optional<std::string> token;
  ChosenFile file;
};

// How far the content has gone: `sent` of `total` bytes. Called on the curl loop.
using UploadProgressReport = std::function<void(std::uint64_t sent, std::uint64_t total)>;

// One upload of a chosen file, from start to answer.
class RunningFileUpload {
 public:
  virtual ~RunningFileUpload() = default;
  // Stops it: unless it has answered already, it answers "cancelled" and sends no more. Any
  // thread.
  virtual void cancel() = 0;
};

// Sends the file as velk_upload_file sends its bytes: the same form, headers, fallback and
// answers. The file must still be a regular file; its size when it is opened is the size sent,
// and a file that gets shorter meanwhile fails the upload. `done` is called once, on the curl
// loop's strand. Progress is reported at most once per percent.
std::shared_ptr<RunningFileUpload> upload_chosen_file(CurlLoop& loop, ClientPair clients,
                                                      const UploadSettings& settings,
                                                      FileUpload upload,
                                                      UploadProgressReport progress,
                                                      std::function<void(Result<HttpResult>)> done);

}  // namespace velk::net
