#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velk {

struct VideoWindowRequest {
  std::string label;
  std::string title;
  std::string url;  // already parsed and serialised
  int width = 960;
  int height = 600;
};

// Opens an independent top-level window with no page bridge that loads `url` directly. Called
// from a task-runtime worker: the shell does the work on the main thread and this call waits for
// it. Returns the failure detail (for example a duplicate label), or nothing on success.
using VideoWindowOpener = std::function<std::optional<std::string>(const VideoWindowRequest&)>;

}  // namespace velk
