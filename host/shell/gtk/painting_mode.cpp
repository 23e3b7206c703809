#include "host/shell/gtk/painting_mode.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace velk::shell {
namespace {

constexpr const char* kCpuPaintingVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
constexpr const char* kNoCompositingVariable = "WEBKIT_DISABLE_COMPOSITING_MODE";

}  // namespace

bool has_gpu_render_node(const std::filesystem::path& dri_dir) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(dri_dir, error), end; !error && it != end;
       it.increment(error)) {
    if (std::string_view(it->path().filename().native()).starts_with("renderD")) return true;
  }
  return false;
}

void paint_on_cpu_without_gpu(const std::filesystem::path& dri_dir) {
  if (has_gpu_render_node(dri_dir)) return;
  setenv(kCpuPaintingVariable, "1", 0);
  setenv(kNoCompositingVariable, "1", 0);
}

}  // namespace velk::shell
