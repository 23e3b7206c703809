#include "host/url/url.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using nlohmann::json;
using velk::url::parse;
using velk::url::Url;

const std::filesystem::path kWptFile =
    std::filesystem::path(VELK_URL_TESTDATA_DIR) / "urltestdata.json";

// Compares one case of the web-platform-tests URL data; returns a description of any mismatch.
std::string check_case(const json& test) {
  std::string input = test["input"];
  std::optional<Url> base;
  if (!test["base"].is_null()) {
    auto parsed_base = parse(test["base"].get<std::string>());
    if (!parsed_base) return "base did not parse: " + parsed_base.error().text;
    base = *parsed_base;
  }
  auto result = parse(input, base ? &*base : nullptr);
  if (test.value("failure", false)) {
    return result ? "expected failure, got " + result->href() : "";
  }
  if (!result) return "unexpected failure: " + result.error().text;
  const Url& url = *result;
  std::ostringstream diff;
  auto expect = [&](const char* key, const std::string& actual) {
    if (test.contains(key) && test[key].get<std::string>() != actual) {
      diff << key << ": expected '" << test[key].get<std::string>() << "', got '" << actual
           << "'; ";
    }
  };
  expect("href", url.href());
  expect("origin", url.origin());
  expect("protocol", url.protocol());
  expect("username", url.username);
  expect("password", url.password);
  expect("host", url.host_and_port());
  expect("hostname", url.hostname());
  expect("port", url.port_text());
  expect("pathname", url.pathname());
  expect("search", url.search());
  expect("hash", url.hash());
  return diff.str();
}

TEST(UrlParser, MeetsWebPlatformTestsData) {
  ASSERT_TRUE(std::filesystem::exists(kWptFile)) << "URL test data not found at " << kWptFile;
  std::ifstream file(kWptFile);
  json cases = json::parse(file);
  int checked = 0;
  for (const auto& test : cases) {
    if (!test.is_object()) continue;
    ++checked;
    std::string mismatch = check_case(test);
    EXPECT_EQ(mismatch, "") << "input: " << test["input"].dump()
                            << " base: " << test["base"].dump();
  }
  EXPECT_EQ(checked, 891);
}

// Domain to ASCII through the URL parser, as the WPT harness runs toascii.json.
TEST(UrlParser, MeetsWptToAsciiData) {
  const auto file = kWptFile.parent_path() / "toascii.json";
  ASSERT_TRUE(std::filesystem::exists(file)) << "IDNA test data not found at " << file;
  std::ifstream in(file);
  int checked = 0;
  for (const auto& test : json::parse(in)) {
    if (!test.is_object()) continue;
    ++checked;
    std::string input = test["input"];
    auto result = parse("https://" + input + "/x");
    bool met = test["output"].is_null() ? !result : result && result->hostname() == test["output"];
    EXPECT_TRUE(met) << "input: " << json(input).dump();
  }
  EXPECT_EQ(checked, 87);
}

// The reasons that reach the page after "Неверный URL: ".
TEST(UrlParser, ReportsFailureReasons) {
  struct Case {
    const char* input;
    const char* reason;
  };
  const Case cases[] = {
      {"vk.com/video-1_2", "relative URL without a base"},
      {"https://vk .com/video", "invalid domain character"},
      {"https://:443/video", "empty host"},
      {"https://vk.com:99999/", "invalid port number"},
      {"https://vk.com:8o/", "invalid port number"},
      {"https://1.2.3.256/", "invalid IPv4 address"},
      {"https://[1:2:3]/", "invalid IPv6 address"},
      {"https://xn--a.\u00df/", "invalid international domain name"},
  };
  for (const auto& c : cases) {
    auto result = parse(c.input);
    ASSERT_FALSE(result) << c.input;
    EXPECT_EQ(result.error().text, c.reason) << c.input;
  }
  auto opaque_base = parse("mailto:someone@example.com");
  ASSERT_TRUE(opaque_base);
  auto relative = parse("video", &*opaque_base);
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error().text, "relative URL with a cannot-be-a-base base");
}

}  // namespace
