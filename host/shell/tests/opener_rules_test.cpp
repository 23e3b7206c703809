#include "host/shell/opener_rules.h"

#include <gtest/gtest.h>

namespace velk::shell {
namespace {

TEST(OpenerRules, OpensOnlyWebMailAndPhoneUrls) {
  for (const char* url :
       {"http://example.com/a", "HTTPS://example.com", "mailto:a@b.c", "tel:+79990000000"}) {
    auto checked = check_openable_url(url);
    ASSERT_TRUE(checked) << url;
    EXPECT_EQ(*checked, url);
  }
  struct Case {
    const char* url;
    const char* error;
  } refused[] = {
      {"file:///etc/passwd", "not allowed to open a URL with the scheme `file`"},
      {"javascript:alert(1)", "not allowed to open a URL with the scheme `javascript`"},
      {"velk://localhost/", "not allowed to open a URL with the scheme `velk`"},
      {"example.com/path", "not allowed to open a URL without a scheme"},
      {"", "not allowed to open a URL without a scheme"},
  };
  for (const auto& c : refused) {
    auto checked = check_openable_url(c.url);
    ASSERT_FALSE(checked) << c.url;
    EXPECT_EQ(checked.error().text, c.error);
  }
}

}  // namespace
}  // namespace velk::shell
