#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/core/result.h"
#include "host/net/exchange.h"
#include "host/net/service_origin.h"

namespace velk::net {

struct DownloadSettings {
  ServiceOrigin service;
  // No overall timeout: a large file takes as long as it takes. An attempt that receives nothing
  // for this long has stalled and fails.
  std::chrono::seconds stall_limit{30};
  std::chrono::milliseconds progress_interval{250};
};

struct DownloadArgs {
  std::string url;       // a service address
  std::string filename;  // as the sender named the file; made safe before use
};

struct DownloadProgress {
  std::uint64_t received = 0;
  std::optional<std::uint64_t> total;  // the answer's Content-Length, when it has one
};

// Fetches a service address with the token from the token slot (by the fallback rule) and
// streams the answer's body into `folder` under the safe form of `filename`, never replacing an
// existing file. Answers the path the file got, or the full text for the page ("Не удалось
// сохранить файл: " and the reason): for an address off the service prefix (nothing is sent),
// no answer, a status outside 2xx, a body that breaks off or stalls, or a failed write. After a
// failure no file is left behind.
//
// `progress` runs on the curl loop's strand, at most once per progress_interval; `done` runs
// once, on the task runtime.
void download_file(CurlLoop& loop, ClientPair clients, const DownloadSettings& settings,
                   DownloadArgs args, std::filesystem::path folder,
                   std::function<void(DownloadProgress)> progress,
                   std::function<void(Result<std::filesystem::path>)> done);

}  // namespace velk::net
