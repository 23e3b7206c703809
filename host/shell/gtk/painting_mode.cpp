#include "host/shell/gtk/painting_mode.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace velk::shell {
namespace {

constexpr const char* kCpuPaintingVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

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
  if (std::getenv(kCpuPaintingVariable) != nullptr) return;
  if (!has_gpu_render_node(dri_dir)) setenv(kCpuPaintingVariable, "1", 0);
}

}  // namespace velk::shell
