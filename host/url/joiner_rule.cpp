#include "host/url/joiner_rule.h"

#include "host/url/unicode/properties.h"

namespace velk::url {
namespace {

using unicode::JoiningType;

constexpr char32_t kZeroWidthNonJoiner = 0x200C, kZeroWidthJoiner = 0x200D;
constexpr std::uint8_t kViramaClass = 9;

bool follows_virama(std::u32string_view label, std::size_t at) {
  return at > 0 && unicode::combining_class(label[at - 1]) == kViramaClass;
}

// The joining type of the nearest character in direction `step` from `at` that is not
// transparent (T), or U at the label's edge.
JoiningType nearest_non_transparent(std::u32string_view label, std::size_t at, int step) {
  for (auto i = static_cast<std::ptrdiff_t>(at) + step;
       i >= 0 && i < static_cast<std::ptrdiff_t>(label.size()); i += step) {
    JoiningType type = unicode::joining_type(label[static_cast<std::size_t>(i)]);
    if (type != JoiningType::kT) return type;
  }
  return JoiningType::kU;
}

// (Joining_Type:{L,D})(Joining_Type:T)* ZWNJ (Joining_Type:T)*(Joining_Type:{R,D})
bool joins_between(std::u32string_view label, std::size_t at) {
  JoiningType before = nearest_non_transparent(label, at, -1);
  JoiningType after = nearest_non_transparent(label, at, 1);
  return (before == JoiningType::kL || before == JoiningType::kD) &&
         (after == JoiningType::kR || after == JoiningType::kD);
}

}  // namespace

bool meets_joiner_rules(std::u32string_view label) {
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == kZeroWidthNonJoiner && !follows_virama(label, i) && !joins_between(label, i)) {
      return false;
    }
    if (label[i] == kZeroWidthJoiner && !follows_virama(label, i)) return false;
  }
  return true;
}

}  // namespace velk::url
