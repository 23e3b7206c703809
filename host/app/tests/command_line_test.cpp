#include "host/app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using velk::app::CommandLine;
using velk::app::parse_command_line;
using Action = CommandLine::Action;

TEST(CommandLine, ReadsTheFewOptionsAndNamesAnUnknownOne) {
  struct Case {
    std::vector<const char*> args;
    bool automation_allowed;
    Action action;
    bool automation;
    const char* error;  // null when the line is accepted
  };
  const Case cases[] = {
      {{}, false, Action::kRun, false, nullptr},
      {{"--version"}, false, Action::kShowVersion, false, nullptr},
      {{"--help"}, false, Action::kShowHelp, false, nullptr},
      {{"-h"}, false, Action::kShowHelp, false, nullptr},
      {{"--version", "--help"}, false, Action::kShowHelp, false, nullptr},
      {{"--help", "--bogus"}, false, Action::kShowHelp, false, nullptr},
      {{"--automation"}, true, Action::kRun, true, nullptr},
      {{"--automation", "--version"}, true, Action::kShowVersion, true, nullptr},
      {{"--automation"}, false, Action::kRun, false, "unknown option '--automation'"},
      {{"--bogus"}, true, Action::kRun, false, "unknown option '--bogus'"},
      {{"https://example.com/"},
       false,
       Action::kRun,
       false,
       "unknown option 'https://example.com/'"},
      {{""}, false, Action::kRun, false, "unknown option ''"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"velk-messenger"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto line =
        parse_command_line(static_cast<int>(argv.size()), argv.data(), c.automation_allowed);
    std::string label = c.args.empty() ? "(none)" : c.args.front();
    if (c.error) {
      ASSERT_FALSE(line) << label;
      EXPECT_EQ(line.error().text, c.error);
      continue;
    }
    ASSERT_TRUE(line) << label << ": " << line.error().text;
    EXPECT_EQ(line->action, c.action) << label;
    EXPECT_EQ(line->automation, c.automation) << label;
  }
}

TEST(CommandLine, HelpMentionsAutomationOnlyWhereItIsAccepted) {
  EXPECT_EQ(velk::app::help_text("velk-messenger", false).find("--automation"), std::string::npos);
  EXPECT_NE(velk::app::help_text("velk-messenger", true).find("--automation"), std::string::npos);
  EXPECT_EQ(velk::app::version_text("VELK Messenger", "1.2.3"), "VELK Messenger 1.2.3\n");
}

}  // namespace
