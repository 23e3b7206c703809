#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "host/bridge/video_window_opener.h"
#include "host/core/result.h"

namespace velk::video {

// "video_" and the wall-clock milliseconds since the Unix epoch (0 before it).
std::string window_label(std::chrono::system_clock::time_point now);

// The caller's title trimmed of white space at both ends, or "Видео" when nothing is left.
std::string window_title(std::string_view title);

// The window to open for `url` and `title`, or the rejection text for the page.
Result<VideoWindowRequest> make_request(std::string_view url, std::string_view title,
                                        std::chrono::system_clock::time_point now);

}  // namespace velk::video
