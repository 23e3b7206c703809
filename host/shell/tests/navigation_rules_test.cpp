#include "host/shell/navigation_rules.h"

#include <gtest/gtest.h>

namespace velk::shell {
namespace {

using enum NavigationVerdict;

TEST(NavigationRules, TopFrameStaysOnTheAppOrigin) {
  struct Case {
    const char* uri;
    bool user_clicked_link;
    NavigationVerdict verdict;
  } cases[] = {
      {"velk://localhost/", false, allow},
      {"velk://localhost", false, allow},
      {"velk://localhost/index.html?x=1#top", false, allow},
      {"velk://localhost#chat", true, allow},
      // Look-alikes of the app origin.
      {"velk://localhost.example.com/", false, refuse},
      {"velk://localhost@example.com/", true, refuse},
      {"velk://other/", false, refuse},
      {"VELK://localhost/", false, refuse},
      // Scripts, forms, redirects and frames of other pages never move the window.
      {"https://example.com/x", false, refuse},
      {"file:///etc/hostname", false, refuse},
      {"about:blank", false, refuse},
      {"data:text/html,<p>x</p>", false, refuse},
      // A link the user clicked opens outside when the opener takes its scheme.
      {"https://example.com/x", true, open_outside},
      {"HTTP://example.com/x", true, open_outside},
      {"mailto:a@example.com", true, open_outside},
      {"tel:+79990000000", true, open_outside},
      {"file:///etc/hostname", true, refuse},
      {"javascript:alert(1)", true, refuse},
      {"blob:velk://localhost/1b2c", true, refuse},
      {"", true, refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(top_frame_verdict(c.uri, c.user_clicked_link), c.verdict)
        << c.uri << (c.user_clicked_link ? " (clicked link)" : "");
  }
}

TEST(NavigationRules, NewWindowsOpenOnlyWebAddressesOutside) {
  struct Case {
    const char* uri;
    NavigationVerdict verdict;
  } cases[] = {
      {"https://example.com/x", open_outside},
      {"Http://example.com/x", open_outside},
      {"mailto:a@example.com", refuse},
      {"velk://localhost/", refuse},
      {"file:///etc/hostname", refuse},
      {"about:blank", refuse},
      {"", refuse},
  };
  for (const auto& c : cases) EXPECT_EQ(new_window_verdict(c.uri), c.verdict) << c.uri;
}

}  // namespace
}  // namespace velk::shell
