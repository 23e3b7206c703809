/*
 * Checks header values for control bytes other than tab, which includes CR and LF.
 */
#include "host/net/outgoing_request.h"

namespace velk::net {

bool is_valid_header_value(std::string_view value) {
  for (unsigned char c : value)
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  return true;
}

}  // namespace velk::net
