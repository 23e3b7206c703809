#pragma once

#include <span>

#include "host/shell/embedded_file.h"

namespace velk::app {

// The client's build output, compiled in (the source is generated at build time).
std::span<const shell::EmbeddedFile> embedded_client_files();

}  // namespace velk::app
