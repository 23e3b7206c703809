#pragma once

#include <string>

#include "host/core/result.h"

namespace velk::app {

// What a start asks for. The program takes no arguments besides these: a launcher starts it bare.
struct CommandLine {
  enum class Action { kRun, kShowHelp, kShowVersion };
  Action action = Action::kRun;
  bool automation = false;  // --automation: let WebDriver drive the window (test builds only)
};

// Reads argv[1..]. `automation_allowed` is true in test builds, where --automation is accepted;
// elsewhere it is an unknown option like any other. An unknown option is an error naming it.
Result<CommandLine> parse_command_line(int argc, const char* const* argv, bool automation_allowed);

// The text --help prints, and the line --version prints, each ending in a newline.
std::string help_text(const char* program, bool automation_allowed);
std::string version_text(const char* product, const char* version);

}  // namespace velk::app
