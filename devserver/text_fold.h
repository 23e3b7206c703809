#pragma once

#include <string>
#include <string_view>

namespace velk::devserver {

// Lower-cases Latin and Cyrillic letters of a UTF-8 text (Ё as Е) for case-blind search; every
// other character stays as it is.
std::string fold_case(std::string_view text);

}  // namespace velk::devserver
