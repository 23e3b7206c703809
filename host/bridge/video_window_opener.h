#pragma once

#include <functional>
#include <string>

#include "host/core/result.h"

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
// it. Fails with the detail, for example a duplicate label.
using VideoWindowOpener = std::function<Result<void>(const VideoWindowRequest&)>;

}  // namespace velk
