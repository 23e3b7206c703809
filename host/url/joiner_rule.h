#pragma once

#include <string_view>

namespace velk::url {

// The ContextJ rules of RFC 5892 (appendix A.1, A.2) for each ZERO WIDTH NON-JOINER and ZERO
// WIDTH JOINER in the label.
bool meets_joiner_rules(std::u32string_view label);

}  // namespace velk::url
