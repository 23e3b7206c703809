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

// Installing on Linux: takes the program out of `release` (already verified; the program itself
// or a tar archive holding it), writes it into a private temporary file
// next to the program, moves it over the program in one step, calls `before_start` (the running
// program lets go of what the new one must own) and starts the new program with the same
// arguments. On failure the running program is unchanged.
//
// Windows (behind the same seam, not built here): write the installer into a new temporary
// folder (taking it out of a zip archive first), start it through the system shell in passive
// mode as an update of the existing installation that restarts the program with the running
// program's arguments, then exit.
Result<void> replace_program_and_restart(
    std::string_view release, const RunningProgram& program,
    const std::function<void()>& before_start = [] {});

}  // namespace velk::update
