#include <cstdio>
#include <optional>

#include "host/app/app_config.h"
#include "host/app/command_assembly.h"
#include "host/app/command_line.h"
#include "host/app/large_stack_thread.h"
#include "host/core/end_process.h"
#include "host/shell/backend/app_windows.h"
#include "host/shell/backend/instance.h"

namespace {

constexpr int kConfigFailureStatus = 101;

// Step 3: the built-in configuration is built on its own thread while this one waits.
std::optional<velk::shell::AppSpec> build_configuration() {
  std::optional<velk::Result<velk::shell::AppSpec>> built;
  auto ran = velk::app::run_on_thread_with_stack(
      velk::app::kConfigStackBytes, [&built] { built.emplace(velk::app::build_app_spec()); });
  if (!ran) {
    std::fprintf(stderr, "velk-messenger: %s\n", ran.error().text.c_str());
    return std::nullopt;
  }
  if (!*built) {
    std::fprintf(stderr, "velk-messenger: invalid configuration: %s\n",
                 built->error().text.c_str());
    return std::nullopt;
  }
  return std::move(built->value());
}

#if defined(VELK_AUTOMATION)
constexpr bool kAutomationAllowed = true;
#else
constexpr bool kAutomationAllowed = false;
#endif
constexpr int kUsageStatus = 2;

// --help and --version answer here and end the process; anything else unknown is refused.
std::optional<int> answer_command_line(const velk::Result<velk::app::CommandLine>& line) {
  using Action = velk::app::CommandLine::Action;
  if (!line) {
    std::fprintf(stderr, "velk-messenger: %s\nTry 'velk-messenger --help'.\n",
                 line.error().text.c_str());
    return kUsageStatus;
  }
  if (line->action == Action::kShowHelp) {
    std::fputs(velk::app::help_text("velk-messenger", kAutomationAllowed).c_str(), stdout);
    return 0;
  }
  if (line->action == Action::kShowVersion) {
    std::fputs(velk::app::version_text(velk::app::kProductName, VELK_VERSION).c_str(), stdout);
    return 0;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  auto line = velk::app::parse_command_line(argc, argv, kAutomationAllowed);
  if (auto status = answer_command_line(line)) return *status;
  const bool automation = line->automation;
  velk::shell::prepare_process();  // before any thread reads the environment
  auto role = velk::shell::claim_instance(velk::app::kApplicationId, automation);
  if (!role) {
    std::fprintf(stderr, "velk-messenger: cannot open the main window: %s\n",
                 role.error().text.c_str());
    return 1;
  }
  if (*role == velk::shell::InstanceRole::kHandedOver) return 0;
  velk::app::spawn_media_proxy();
  velk::app::open_credential_store();
  velk::CommandTable commands = velk::app::assemble_commands();
  auto app = build_configuration();
  if (!app) return kConfigFailureStatus;
  velk::end_process(velk::shell::run(*app, commands, automation));
}
