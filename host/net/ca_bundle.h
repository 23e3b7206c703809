#pragma once

#include <string_view>

namespace velk::net {

// The public web root certificates (Mozilla's list as packaged by Debian), PEM, built into the
// program. Both HTTP clients verify servers against these roots only.
std::string_view builtin_ca_bundle();

}  // namespace velk::net
