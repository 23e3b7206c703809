#include "host/video/video_window_request.h"

#include "host/core/unicode_trim.h"
#include "host/url/url.h"

namespace velk::video {

std::string window_label(std::chrono::system_clock::time_point now) {
  auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return "video_" + std::to_string(millis < 0 ? 0 : millis);
}

std::string window_title(std::string_view title) {
  std::string trimmed = trim_unicode_whitespace(title);
  return trimmed.empty() ? "Видео" : trimmed;
}

Result<VideoWindowRequest> make_request(std::string_view url, std::string_view title,
                                        std::chrono::system_clock::time_point now) {
  auto parsed = url::parse(url);
  if (!parsed) return Error{"Неверный URL: " + parsed.error().text};
  VideoWindowRequest request;
  request.label = window_label(now);
  request.title = window_title(title);
  request.url = parsed->href();
  return request;
}

}  // namespace velk::video
