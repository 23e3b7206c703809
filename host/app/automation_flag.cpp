#include "host/app/automation_flag.h"

#include <string_view>

namespace velk::app {

#if defined(VELK_AUTOMATION)
bool automation_requested(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--automation") return true;
  return false;
}
#else
bool automation_requested(int, char**) { return false; }
#endif

}  // namespace velk::app
