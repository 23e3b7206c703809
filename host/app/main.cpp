#include <cstdio>
#include <cstdlib>
#include <optional>

#include "host/app/app_config.h"
#include "host/app/automation_flag.h"
#include "host/app/command_assembly.h"
#include "host/app/large_stack_thread.h"
#include "host/shell/painting_mode.h"
#include "host/shell/shell.h"

namespace {

constexpr int kConfigFailureStatus = 101;

// Step 3: the built-in configuration is built on its own thread while this one waits.
std::optional<velk::shell::AppSpec> build_configuration() {
  std::optional<velk::Result<velk::shell::AppSpec>> built;
  auto thread_error = velk::app::run_on_thread_with_stack(
      velk::app::kConfigStackBytes, [&built] { built.emplace(velk::app::build_app_spec()); });
  if (thread_error) {
    std::fprintf(stderr, "velk-messenger: %s\n", thread_error->c_str());
    return std::nullopt;
  }
  if (!*built) {
    std::fprintf(stderr, "velk-messenger: invalid configuration: %s\n",
                 built->error().text.c_str());
    return std::nullopt;
  }
  return std::move(built->value());
}

}  // namespace

int main(int argc, char** argv) {
  velk::shell::paint_on_cpu_without_gpu();  // before any thread reads the environment
  bool automation = velk::app::automation_requested(argc, argv);
  velk::app::spawn_media_proxy();
  velk::app::open_credential_store();
  velk::CommandTable commands = velk::app::assemble_commands();
  auto app = build_configuration();
  if (!app) return kConfigFailureStatus;
  int status = velk::shell::run(*app, commands, automation);
  // Nothing is saved at exit. Tasks still in flight on the runtime (a request waiting for its
  // timeout, say) must not hold the process open, so it ends here without joining them.
  std::fflush(nullptr);
  std::_Exit(status);
}
