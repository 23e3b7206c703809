#include "host/core/end_process.h"

#include <cstdio>
#include <cstdlib>

namespace velk {

void end_process(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace velk
