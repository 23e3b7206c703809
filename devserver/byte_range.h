#pragma once

#include <cstdint>
#include <string_view>

namespace velk::devserver {

// What a Range header asks of a resource of `size` bytes.
struct RangeRequest {
  enum Kind { whole, part, unsatisfiable } kind = whole;
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
};

// One "bytes=" range (first-last, first-, -suffix). A missing, malformed or multi-range header
// asks for the whole resource, as a server may answer such a request in full.
RangeRequest parse_range(std::string_view header, std::uint64_t size);

}  // namespace velk::devserver
