#include "host/url/bidi_rule.h"

#include <algorithm>

#include "host/url/unicode/properties.h"

namespace velk::url {
namespace {

using unicode::BidiClass;

bool is_one_of(BidiClass c, std::initializer_list<BidiClass> classes) {
  return std::find(classes.begin(), classes.end(), c) != classes.end();
}

// The class of the last character that is not a nonspacing mark.
BidiClass last_class_before_marks(std::u32string_view label) {
  for (auto it = label.rbegin(); it != label.rend(); ++it) {
    BidiClass c = unicode::bidi_class(*it);
    if (c != BidiClass::kNSM) return c;
  }
  return BidiClass::kNSM;
}

bool meets_right_to_left_rules(std::u32string_view label) {
  bool has_en = false, has_an = false;
  for (char32_t c : label) {
    BidiClass bidi = unicode::bidi_class(c);
    if (!is_one_of(bidi, {BidiClass::kR, BidiClass::kAL, BidiClass::kAN, BidiClass::kEN,
                          BidiClass::kES, BidiClass::kCS, BidiClass::kET, BidiClass::kON,
                          BidiClass::kBN, BidiClass::kNSM})) {
      return false;
    }
    has_en = has_en || bidi == BidiClass::kEN;
    has_an = has_an || bidi == BidiClass::kAN;
  }
  return !(has_en && has_an) &&
         is_one_of(last_class_before_marks(label),
                   {BidiClass::kR, BidiClass::kAL, BidiClass::kEN, BidiClass::kAN});
}

bool meets_left_to_right_rules(std::u32string_view label) {
  bool allowed = std::all_of(label.begin(), label.end(), [](char32_t c) {
    return is_one_of(unicode::bidi_class(c),
                     {BidiClass::kL, BidiClass::kEN, BidiClass::kES, BidiClass::kCS, BidiClass::kET,
                      BidiClass::kON, BidiClass::kBN, BidiClass::kNSM});
  });
  return allowed && is_one_of(last_class_before_marks(label), {BidiClass::kL, BidiClass::kEN});
}

}  // namespace

bool has_right_to_left_character(std::u32string_view label) {
  return std::any_of(label.begin(), label.end(), [](char32_t c) {
    return is_one_of(unicode::bidi_class(c), {BidiClass::kR, BidiClass::kAL, BidiClass::kAN});
  });
}

bool meets_bidi_rule(std::u32string_view label) {
  if (label.empty()) return true;
  BidiClass first = unicode::bidi_class(label.front());
  if (first == BidiClass::kL) return meets_left_to_right_rules(label);
  if (first == BidiClass::kR || first == BidiClass::kAL) return meets_right_to_left_rules(label);
  return false;
}

}  // namespace velk::url
