#pragma once

#include <filesystem>

namespace velk::shell {

// Whether the machine offers a GPU render node (e.g. /dev/dri/renderD128).
bool has_gpu_render_node(const std::filesystem::path& dri_dir);

// Without a GPU, Mesa emulates GL on the CPU and compiles every shader the webview's GPU painting
// asks for with LLVM: the first frame of the sign-in card (shadow, icons, image) costs some 200 ms
// more than painting it with the CPU directly. So on such machines the webview paints with the
// CPU, unless the user chose otherwise in the environment. Must run before any thread starts and
// before the web context exists: the web processes inherit the environment.
void paint_on_cpu_without_gpu(const std::filesystem::path& dri_dir = "/dev/dri");

}  // namespace velk::shell
