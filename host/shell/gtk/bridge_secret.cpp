#include "host/shell/gtk/bridge_secret.h"

#include <glib.h>

#include <random>

namespace velk::shell {

const std::string& bridge_secret() {
  static const std::string secret = [] {
    std::random_device random;
    std::string text;
    for (int i = 0; i < 4; ++i) {
      char chunk[9];
      g_snprintf(chunk, sizeof chunk, "%08x", random());
      text += chunk;
    }
    return text;
  }();
  return secret;
}

}  // namespace velk::shell
