/*
 * Parses a single "bytes=" Range header into the inclusive first and last byte of a resource whose
 * size is known, clamping an end past the resource to its last byte. A missing, malformed,
 * reversed or multi-range header falls back to the whole resource. A start at or past the end, a
 * zero-length suffix, or a suffix on an empty resource is unsatisfiable.
 */
#include "devserver/byte_range.h"

#include <charconv>
#include <optional>

namespace velk::devserver {

namespace {

std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts no sign and reports overflow, so "+5", "-5" and numbers above 2^64-1 all
  // fail, as does empty text.
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

RangeRequest parse_range(std::string_view header, std::uint64_t size) {
  constexpr std::string_view prefix = "bytes=";
  if (header.substr(0, prefix.size()) != prefix) return {};
  const std::string_view spec = header.substr(prefix.size());
  const size_t dash = spec.find('-');
  if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos) return {};
  const std::string_view from = spec.substr(0, dash);
  const std::string_view to = spec.substr(dash + 1);
  RangeRequest request;
  request.kind = RangeRequest::part;
  if (from.empty()) {
    auto suffix = number(to);
    if (!suffix) return {};
    if (*suffix == 0 || size == 0) return {RangeRequest::unsatisfiable};
    // For example, with size 1000, "-300" gives 700-999, and "-5000" gives 0-999.
    request.first = *suffix >= size ? 0 : size - *suffix;
    request.last = size - 1;
    return request;
  }
  auto first = number(from);
  if (!first) return {};
  auto last = to.empty() ? first : number(to);
  // "bytes=5-3" is treated as malformed and answered whole; this is checked before the start is
  // compared with the size.
  if (!last || *last < *first) return {};
  if (*first >= size) return {RangeRequest::unsatisfiable};
  // An open end such as "bytes=10-" runs to the last byte.
  if (to.empty()) last = size - 1;
  request.first = *first;
  request.last = *last >= size ? size - 1 : *last;
  return request;
}

}  // namespace velk::devserver
