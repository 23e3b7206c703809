#pragma once

namespace velk::app {

// Test builds only: true when started with --automation (by WebDriver). Other builds never look
// at the command line.
bool automation_requested(int argc, char** argv);

}  // namespace velk::app
