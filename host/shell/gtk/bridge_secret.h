#pragma once

#include <string>

namespace velk::shell {

// 128 random bits as hex, made once per process: only the app page's injected script knows it.
const std::string& bridge_secret();

}  // namespace velk::shell
