/*
 * Checks that EasyOptions fails the whole set-up when a protocol list is refused. The bad option
 * can come before or after accepted options, and result() fails either way with text starting
 * "cannot set up the request: ".
 */
#include "host/net/curl_options.h"

#include <gtest/gtest.h>

#include <memory>

namespace velk::net {
namespace {

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

TEST(EasyOptions, TheFirstRefusedOptionFailsTheWholeSetUp) {
  EasyHandle easy(curl_easy_init(), &curl_easy_cleanup);
  ASSERT_TRUE(easy);
  // The same handle first accepts a valid list, so the later failures come from the value alone.
  EXPECT_TRUE(EasyOptions(easy.get()).set(CURLOPT_PROTOCOLS_STR, "http,https").result());

  for (bool refused_first : {true, false}) {
    EasyOptions options(easy.get());
    if (refused_first) options.set(CURLOPT_PROTOCOLS_STR, "no-such-protocol");
    options.set(CURLOPT_MAXREDIRS, 10L).set(CURLOPT_URL, "http://127.0.0.1/");
    if (!refused_first) options.set(CURLOPT_PROTOCOLS_STR, "no-such-protocol");
    auto set = options.result();
    ASSERT_FALSE(set) << refused_first;
    EXPECT_TRUE(set.error().text.starts_with("cannot set up the request: ")) << set.error().text;
  }
}

}  // namespace
}  // namespace velk::net
