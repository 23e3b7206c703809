#pragma once

#include <string_view>

namespace velk::shell {

// True for pages of the app's own origin, velk://localhost.
bool is_app_page_uri(std::string_view uri);

// What becomes of a navigation that the main window's page asks for.
enum class NavigationVerdict {
  allow,
  refuse,
  open_outside,  // refused in the window, handed to the system's URL opener instead
};

// The top frame never leaves the app's origin. A link the user clicked to an address the URL
// opener handles goes to the opener; every other navigation elsewhere is refused.
NavigationVerdict top_frame_verdict(std::string_view uri, bool user_clicked_link);

// The app opens no windows of its own: web addresses go to the system's browser, the rest nowhere.
NavigationVerdict new_window_verdict(std::string_view uri);

}  // namespace velk::shell
