#include "host/update/secure_transport.h"

#include <gtest/gtest.h>

namespace velk::update {
namespace {

TEST(SecureTransport, PlainHttpOnlyToTheLoopbackInterface) {
  struct Case {
    const char* url;
    const char* fetched;  // nullptr: refused
  } cases[] = {
      {"https://velk.example/releases/x", "https://velk.example/releases/x"},
      {"http://127.0.0.1:8787/releases/x", "http://127.0.0.1:8787/releases/x"},
      {"http://127.255.255.254/", "http://127.255.255.254/"},
      {"http://[::1]:8787/", "http://[::1]:8787/"},
      {"http://[0:0:0:0:0:0:0:1]/", "http://[::1]/"},
      {"http://localhost:8787/", "http://localhost:8787/"},
      {"http://LOCALHOST/", "http://localhost/"},
      // Other spellings of a loopback address are fetched in their plain form.
      {"http://0x7f000001/", "http://127.0.0.1/"},
      {"http://127.1/", "http://127.0.0.1/"},
      {"http://0177.0.0.1/", "http://127.0.0.1/"},
      // What follows a backslash is path, and the fetched URL says so.
      {"http://127.0.0.1:8787\\@evil.example/", "http://127.0.0.1:8787/@evil.example/"},

      {"http://127.evil.example/", nullptr},
      {"http://127.0.0.1.evil.example/", nullptr},
      {"http://localhost.evil.example/", nullptr},
      {"http://evil.localhost/", nullptr},
      {"http://localhost./", nullptr},
      {"http://127.0.0.1@evil.example/", nullptr},
      {"http://128.0.0.1/", nullptr},
      {"http://126.255.255.255/", nullptr},
      {"http://0.0.0.0/", nullptr},
      {"http://[::2]/", nullptr},
      {"http://[::ffff:127.0.0.1]/", nullptr},
      {"http://velk.example/", nullptr},
      {"ftp://127.0.0.1/", nullptr},
      {"file:///etc/passwd", nullptr},
      {"not a url", nullptr},
      {"http://127.0.0.256/", nullptr},
  };
  for (const auto& c : cases) {
    auto checked = check_secure_transport(c.url);
    if (c.fetched) {
      ASSERT_TRUE(checked) << c.url << ": " << checked.error().text;
      EXPECT_EQ(*checked, c.fetched) << c.url;
    } else {
      EXPECT_FALSE(checked) << c.url << " fetched as " << *checked;
    }
  }
}

TEST(SecureTransport, RefusalNamesTheUrl) {
  EXPECT_EQ(check_secure_transport("http://127.evil.example/x").error().text,
            "the update URL `http://127.evil.example/x` does not use https");
  EXPECT_TRUE(check_secure_transport("http://[::1")
                  .error()
                  .text.starts_with("invalid update URL `http://[::1`: "));
}

}  // namespace
}  // namespace velk::update
