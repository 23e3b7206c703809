#pragma once

#include <filesystem>

namespace velk::shell {

// Whether the machine offers a GPU render node (e.g. /dev/dri/renderD128).
bool has_gpu_render_node(const std::filesystem::path& dri_dir);

// Without a GPU, Mesa emulates GL on the CPU and compiles every shader the webview's GPU painting
// asks for with LLVM: the first frame of the sign-in card (shadow, icons, image) costs some 200 ms
// more than painting it with the CPU directly. So on such machines the webview paints with the
// CPU, and without compositing: Mesa's compositing of the painted layers took some 60 ms of CPU a
// frame of a scrolled conversation, far more than the painting itself. The price is that backdrop
// filters (the faint blur behind dialogs) are not drawn there. Each variable the user set in the
// environment stays as it is. Must run before any thread starts and before the web context
// exists: the web processes inherit the environment.
void paint_on_cpu_without_gpu(const std::filesystem::path& dri_dir = "/dev/dri");

}  // namespace velk::shell
