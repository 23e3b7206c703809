#include "host/url/unicode/properties.h"

#include <algorithm>
#include <span>
#include <tuple>

namespace velk::url::unicode {
namespace {

constexpr std::uint8_t kStarter = 0;

// The range of `ranges` (sorted, disjoint, each with `first` and `last`) holding `c`.
template <typename Range>
const Range* find_range(std::span<const Range> ranges, char32_t c) {
  auto after = std::upper_bound(ranges.begin(), ranges.end(), c,
                                [](char32_t value, const Range& r) { return value < r.first; });
  if (after == ranges.begin()) return nullptr;
  const Range& range = *(after - 1);
  return c <= range.last ? &range : nullptr;
}

}  // namespace

IdnaEntry idna_entry(char32_t c) {
  auto ranges = idna_ranges();
  auto after = std::upper_bound(ranges.begin(), ranges.end(), c,
                                [](char32_t value, const IdnaRange& r) { return value < r.first; });
  if (after == ranges.begin()) return {IdnaStatus::kDisallowed, {}};
  const IdnaRange& range = *(after - 1);
  auto mappings = idna_mappings();
  return {range.status,
          std::u32string_view(mappings.data() + range.mapping_offset, range.mapping_length)};
}

std::uint8_t combining_class(char32_t c) {
  const auto* range = find_range(combining_class_ranges(), c);
  return range ? range->combining_class : kStarter;
}

std::optional<std::pair<char32_t, char32_t>> canonical_decomposition(char32_t c) {
  auto table = decompositions();
  auto it =
      std::lower_bound(table.begin(), table.end(), c,
                       [](const Decomposition& d, char32_t value) { return d.code_point < value; });
  if (it == table.end() || it->code_point != c) return std::nullopt;
  return std::pair{it->first, it->second};
}

std::optional<char32_t> primary_composite(char32_t first, char32_t second) {
  auto table = compositions();
  auto it =
      std::lower_bound(table.begin(), table.end(), std::tuple{first, second},
                       [](const Composition& entry, const std::tuple<char32_t, char32_t>& key) {
                         return std::tuple{entry.first, entry.second} < key;
                       });
  if (it == table.end() || it->first != first || it->second != second) return std::nullopt;
  return it->composite;
}

bool is_mark(char32_t c) { return find_range(mark_ranges(), c) != nullptr; }

BidiClass bidi_class(char32_t c) {
  const auto* range = find_range(bidi_class_ranges(), c);
  return range ? range->bidi_class : BidiClass::kOther;
}

JoiningType joining_type(char32_t c) {
  const auto* range = find_range(joining_type_ranges(), c);
  return range ? range->joining_type : JoiningType::kU;
}

}  // namespace velk::url::unicode
