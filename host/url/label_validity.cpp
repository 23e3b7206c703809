#include "host/url/label_validity.h"

#include <algorithm>

#include "host/url/joiner_rule.h"
#include "host/url/unicode/normalization.h"
#include "host/url/unicode/properties.h"

namespace velk::url {

bool starts_with_ace_prefix(std::u32string_view label) {
  return label.size() >= 4 && (label[0] | 0x20) == U'x' && (label[1] | 0x20) == U'n' &&
         label[2] == U'-' && label[3] == U'-';
}

bool is_valid_label(std::u32string_view label) {
  if (label.empty()) return true;
  bool valid_code_points = std::all_of(label.begin(), label.end(), [](char32_t c) {
    return c != U'.' && unicode::idna_entry(c).status == unicode::IdnaStatus::kValid;
  });
  return valid_code_points && !starts_with_ace_prefix(label) && !unicode::is_mark(label.front()) &&
         unicode::to_nfc(label) == label && meets_joiner_rules(label);
}

}  // namespace velk::url
