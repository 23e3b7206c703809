#include "host/net/form_body.h"

#include <curl/curl.h>

#include <algorithm>

namespace velk::net {

std::uint64_t FormBody::size() const {
  return frame_.head.size() + content_->size() + frame_.tail.size();
}

std::size_t FormBody::read(char* out, std::size_t capacity) {
  if (!startable_) return CURL_READFUNC_ABORT;
  if (offset_ < frame_.head.size()) return copy_frame(frame_.head, offset_, out, capacity);
  std::uint64_t content_end = frame_.head.size() + content_->size();
  if (offset_ < content_end) {
    std::size_t count =
        content_->take(out, std::min<std::uint64_t>(capacity, content_end - offset_));
    if (count == CURL_READFUNC_PAUSE || count == CURL_READFUNC_ABORT) return count;
    offset_ += count;
    return count;
  }
  return copy_frame(frame_.tail, offset_ - content_end, out, capacity);
}

bool FormBody::rewind() {
  if (!content_->rewind()) return false;
  offset_ = 0;
  return true;
}

std::size_t FormBody::copy_frame(const std::string& part, std::uint64_t from, char* out,
                                 std::size_t capacity) {
  std::size_t count = std::min<std::uint64_t>(capacity, part.size() - from);
  part.copy(out, count, from);
  offset_ += count;
  return count;
}

}  // namespace velk::net
