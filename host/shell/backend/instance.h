#pragma once

#include <functional>
#include <string>

#include "host/core/result.h"

namespace velk::shell {

enum class InstanceRole {
  kFirst,       // this process is the program's copy in the user's session
  kHandedOver,  // another copy runs and was asked to raise its main window; end this process
};

// Opens the display and registers the program in the user's session under `app_id`, the id its
// desktop entry, icons and window class carry, so that a second start hands over to the first.
// Automation runs never share a copy: each WebDriver session starts and ends its own program. An
// error when no display is available. Call it before run().
Result<InstanceRole> claim_instance(const std::string& app_id, bool automation);

// Gives up the program's name in the user's session, so that the next program to start (an
// updated one) becomes the program's copy instead of handing over to this one. The returned
// function may run on any thread; it does nothing when this process claimed no name. Call it
// after claim_instance().
std::function<void()> instance_name_releaser();

// Takes the name back after instance_name_releaser()'s function gave it up and the updated
// program did not start, so that a later start hands over to this copy again. The same
// conditions apply.
std::function<void()> instance_name_reclaimer();

}  // namespace velk::shell
