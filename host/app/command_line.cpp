#include "host/app/command_line.h"

#include <string_view>

namespace velk::app {

Result<CommandLine> parse_command_line(int argc, const char* const* argv, bool automation_allowed) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::kShowHelp;
      return line;  // help wins over anything after it
    }
    if (arg == "--version") {
      line.action = CommandLine::Action::kShowVersion;
    } else if (arg == "--automation" && automation_allowed) {
      line.automation = true;
    } else {
      return Error{"unknown option '" + std::string(arg) + "'"};
    }
  }
  return line;
}

std::string help_text(const char* program, bool automation_allowed) {
  std::string text = std::string("Usage: ") + program + " [OPTION]\n" +
                     "Opens the VELK Messenger window, or raises it when it is already open.\n\n"
                     "  -h, --help     show this help and exit\n"
                     "      --version  show the version and exit\n";
  if (automation_allowed)
    text += "      --automation  let a WebDriver session drive the window (test builds)\n";
  return text;
}

std::string version_text(const char* product, const char* version) {
  return std::string(product) + " " + version + "\n";
}

}  // namespace velk::app
