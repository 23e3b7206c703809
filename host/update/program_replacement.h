#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/result.h"

namespace velk::update {

// The program file that is running and the arguments it was started with (argv[0] first).
struct RunningProgram {
  std::filesystem::path path;
  std::vector<std::string> arguments;
};

RunningProgram current_program();

// What the running program lets go of for the new one to own (its single-instance name), and
// takes back when the new program does not start, so that it stays the program's copy.
struct Handover {
  std::function<void()> let_go = [] {};
  std::function<void()> take_back = [] {};
};

// Installing on Linux: takes the program out of `release` (already verified; the program itself
// or a tar archive holding it), writes it into a private temporary file
// next to the program, moves it over the program in one step, lets go of what the new program must
// own and starts it with the same arguments. On failure the running program is unchanged; when the
// new program does not start, it takes back what it let go of.
//
// Windows (behind the same seam, not built here): write the installer into a new temporary
// folder (taking it out of a zip archive first), start it through the system shell in passive
// mode as an update of the existing installation that restarts the program with the running
// program's arguments, then exit.
Result<void> replace_program_and_restart(std::string_view release, const RunningProgram& program,
                                         const Handover& handover = {});

}  // namespace velk::update
