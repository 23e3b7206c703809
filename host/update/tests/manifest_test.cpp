/*
 * Table tests for the manifest, version and date-time parsers. Each manifest case runs through
 * parse_manifest and select_download and is compared with either the chosen URL or the full error
 * text, so the exact messages are fixed. Version tests check the order of neighbours along an
 * ascending list and list strings that must be rejected. Date-time tests list texts that must be
 * accepted and texts that must be rejected.
 */
#include <gtest/gtest.h>

#include "host/update/release_manifest.h"
#include "host/update/rfc3339.h"
#include "host/update/semantic_version.h"

namespace velk::update {
namespace {

// One target with no installer variant and one naming nsis. As the cases show, the nsis target
// first tries "windows-x86_64-nsis" and falls back to "windows-x86_64".
const Target kLinux{"linux-x86_64", std::nullopt};
const Target kWindowsNsis{"windows-x86_64", "nsis"};

// Parses and selects a download; "url" of the chosen entry, or the error text.
std::string select(const char* manifest, const Target& target) {
  auto parsed = parse_manifest(manifest);
  if (!parsed) return "error: " + parsed.error().text;
  auto entry = select_download(*parsed, target);
  return entry ? entry->url : "error: " + entry.error().text;
}

// A top-level url serves every target, even when the name field has several leading v's. A missing
// field, a bad version or an impossible pub_date each give their own message. JSON that is cut
// off, or is not an object, gives the generic fetch message.
TEST(ReleaseManifest, SelectsDownloadOrFails) {
  struct Case {
    const char* manifest;
    const Target& target;
    std::string expected;
  } cases[] = {
      {R"({"version":"v0.2.0","platforms":{"linux-x86_64":{"url":"L","signature":"S"}}})", kLinux,
       "L"},
      {R"({"name":"vv0.2.0","url":"ANY","signature":"S"})", kLinux, "ANY"},
      {R"({"version":"0.2.0","url":"ANY","signature":"S"})", kWindowsNsis, "ANY"},
      {R"({"version":"0.2.0","platforms":{"windows-x86_64":{"url":"W","signature":"S"},
           "windows-x86_64-nsis":{"url":"N","signature":"S"}}})",
       kWindowsNsis, "N"},
      {R"({"version":"0.2.0","platforms":{"windows-x86_64":{"url":"W","signature":"S"}}})",
       kWindowsNsis, "W"},
      {R"({"version":"0.2.0","platforms":{"darwin-aarch64":{"url":"M","signature":"S"}}})", kLinux,
       "error: the platform `linux-x86_64` was not found in the response `platforms` object"},
      {R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"M","signature":"S"}}})",
       kWindowsNsis,
       "error: None of the fallback platforms `[\"windows-x86_64-nsis\", \"windows-x86_64\"]` "
       "were found in the response `platforms` object"},
      {R"({"version":"0.2.0","signature":"S"})", kLinux,
       "error: the `url` field was not set on the updater response"},
      {R"({"version":"0.2.0","url":"U"})", kLinux,
       "error: the `signature` field was not set on the updater response"},
      {R"({"version":"0.2.0","pub_date":"2026-02-30T10:00:00Z","url":"U","signature":"S"})", kLinux,
       "error: invalid value for `pub_date`: the 'day' component is out of range"},
      {R"({"version":"0.2","url":"U","signature":"S"})", kLinux,
       "error: invalid value for `version`: expected MAJOR.MINOR.PATCH"},
      {R"({"url":"U","signature":"S"})", kLinux,
       "error: the `version` field was not set on the updater response"},
      {R"({"version":"0.2.0",)", kLinux,
       "error: Could not fetch a valid release JSON from the remote"},
      {R"(["0.2.0"])", kLinux, "error: Could not fetch a valid release JSON from the remote"},
  };
  // The manifest text labels a failing case.
  for (const auto& c : cases) EXPECT_EQ(select(c.manifest, c.target), c.expected) << c.manifest;
}

TEST(SemanticVersion, OrdersBySemverRules) {
  // Each is older than the next.
  const char* ascending[] = {"0.1.0-alpha",  "0.1.0-alpha.1", "0.1.0-alpha.beta",
                             "0.1.0-beta.2", "0.1.0-beta.11", "0.1.0-rc.1",
                             "0.1.0",        "0.1.1",         "0.2.0",
                             "0.10.0",       "1.0.0"};
  // Only neighbours are compared, which covers the whole list because the order is transitive. For
  // example, beta.2 < beta.11 because 2 and 11 compare as numbers.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_LT(*parse_version(ascending[i]), *parse_version(ascending[i + 1]))
        << ascending[i] << " < " << ascending[i + 1];
  }
  // Both a leading 'v' and build metadata drop out of equality.
  EXPECT_EQ(*parse_version("v0.1.0+build.7"), *parse_version("0.1.0"));
  // "" and "v" are empty once the 'v' is stripped. "1.2.3-" has an empty identifier, and
  // "1.2.3-01" has a leading zero.
  for (const char* bad : {"", "v", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-01"}) {
    EXPECT_FALSE(parse_version(bad)) << bad;
  }
}

TEST(Rfc3339, AcceptsDateTimesOnly) {
  // Covers a lower-case t, a space as separator, a leap second on a leap day, a fraction, and
  // positive and negative offsets.
  for (const char* good :
       {"2026-12-01T10:00:00Z", "2024-02-29t23:59:60.123+03:00", "2026-12-01 10:00:00-05:30"}) {
    EXPECT_TRUE(check_rfc3339(good)) << good;
  }
  for (const char* bad :
       {"2026-12-01", "2026-13-01T10:00:00Z", "2025-02-29T10:00:00Z", "2026-12-01T24:00:00Z",
        "2026-12-01T10:00:00", "2026-12-01T10:00:00Zx", "2026-12-01T10:00:00.Z"}) {
    EXPECT_FALSE(check_rfc3339(bad)) << bad;
  }
}

}  // namespace
}  // namespace velk::update
