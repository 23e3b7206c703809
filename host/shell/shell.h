#pragma once

#include <functional>
#include <span>
#include <string>

#include "host/bridge/command_table.h"
#include "host/bridge/page_channel.h"
#include "host/bridge/video_window_opener.h"
#include "host/core/result.h"
#include "host/shell/embedded_file.h"

namespace velk::shell {

struct MainWindowSpec {
  std::string label;
  std::string title;
  int width = 0;  // inner size in logical pixels
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

// What the shell needs to open the application.
struct AppSpec {
  std::string app_id;  // names the per-user data and cache folders
  std::string name;    // for WebDriver sessions of test builds
  std::string version;
  MainWindowSpec main_window;
  std::span<const EmbeddedFile> files;
  std::string icon_path;  // an embedded image, the windows' icon
};

enum class InstanceRole {
  kFirst,       // this process is the program's copy in the user's session
  kHandedOver,  // another copy runs and was asked to raise its main window; end this process
};

// Opens the display and registers the program in the user's D-Bus session under `app_id`, the
// id its desktop entry, icons and window class carry, so that a second start hands over to the
// first. Automation runs never share a copy: each WebDriver session starts and ends its own
// program. An error when no display is available. Call it before run().
Result<InstanceRole> claim_instance(const std::string& app_id, bool automation);

// Gives up the program's name in the user's D-Bus session, so that the next program to start (an
// updated one) becomes the program's copy instead of handing over to this one. The returned
// function may run on any thread; it does nothing when this process claimed no name. Call it
// after claim_instance().
std::function<void()> instance_name_releaser();

// Takes the name back after instance_name_releaser()'s function gave it up and the updated
// program did not start, so that a later start hands over to this copy again. The same
// conditions apply.
std::function<void()> instance_name_reclaimer();

// Opens the main window on the embedded page and runs the event loop until the last window has
// closed. Returns the process's exit status: 0 after the last window closed, non-zero (with a
// line on standard error) when the window or its webview cannot be created. `automation` lets a
// WebDriver session drive the window; only test builds pass true.
int run(const AppSpec& app, const CommandTable& commands, bool automation);

// Channel messages for the main window's page, delivered on the main thread in order.
ChannelSender page_channel_sender();

// Opens independent video windows (no page bridge) on the main thread for a worker.
VideoWindowOpener video_window_opener();

// Adds the URL opener's page operations (`plugin:opener|open_url`).
void add_url_opener(CommandTable& commands);

}  // namespace velk::shell
