#include "host/update/release_comment.h"

#include <gtest/gtest.h>

namespace velk::update {
namespace {

SemanticVersion version(std::string_view text) { return *parse_version(text); }

TEST(ReleaseComment, RoundTripsOnlyItsExactForm) {
  EXPECT_EQ(release_comment(version("v0.2.0"), "linux-x86_64"),
            "velk-messenger 0.2.0 linux-x86_64");
  auto parsed = parse_release_comment("velk-messenger 1.2.3-rc.1+b7 linux-x86_64");
  ASSERT_TRUE(parsed) << parsed.error().text;
  EXPECT_EQ(parsed->version.to_string(), "1.2.3-rc.1+b7");
  EXPECT_EQ(parsed->target, "linux-x86_64");

  for (const char* comment : {
           "",
           "timestamp:1700000000\tfile:velk-messenger-0.2.0-linux-x86_64",
           "velk-messenger 0.2.0",
           "velk-messenger 0.2.0 ",
           "velk-messenger v0.2.0 linux-x86_64",
           "velk-messenger 0.2 linux-x86_64",
           "velk-messenger 00.2.0 linux-x86_64",
           "velk-messenger  0.2.0 linux-x86_64",
           "velk-messenger 0.2.0 linux-x86_64 ",
           "velk-messenger 0.2.0 linux-x86_64 extra",
           "velk-messenger 0.2.0 linux/x86_64",
           "velk-messenger\t0.2.0\tlinux-x86_64",
           "other-program 0.2.0 linux-x86_64",
       }) {
    EXPECT_FALSE(parse_release_comment(comment)) << comment;
  }
}

TEST(ReleaseComment, InstallsOnlyTheAnnouncedNewerVersionForThisTarget) {
  const ExpectedRelease expected{version("0.2.0"), "linux-x86_64", version("0.1.0")};
  struct Case {
    const char* comment;
    ExpectedRelease expected;
    std::optional<std::string> failure;
  } cases[] = {
      {"velk-messenger 0.2.0 linux-x86_64", expected, std::nullopt},
      // An older build, genuinely signed, announced under a newer version.
      {"velk-messenger 0.1.0 linux-x86_64", expected,
       "the signed release is version 0.1.0, not the announced 0.2.0"},
      {"velk-messenger 0.3.0 linux-x86_64", expected,
       "the signed release is version 0.3.0, not the announced 0.2.0"},
      {"velk-messenger 0.2.0-rc.1 linux-x86_64", expected,
       "the signed release is version 0.2.0-rc.1, not the announced 0.2.0"},
      {"velk-messenger 0.2.0 windows-x86_64", expected,
       "the signed release is for windows-x86_64, not for linux-x86_64"},
      {"velk-messenger 0.1.0 linux-x86_64",
       {version("0.1.0"), "linux-x86_64", version("0.1.0")},
       "the signed release 0.1.0 is not newer than the running version 0.1.0"},
      {"velk-messenger 0.0.9 linux-x86_64",
       {version("0.0.9"), "linux-x86_64", version("0.1.0")},
       "the signed release 0.0.9 is not newer than the running version 0.1.0"},
      {"timestamp:1\tfile:velk", expected,
       "the signature does not name a release of this program (trusted comment "
       "`timestamp:1\tfile:velk`)"},
  };
  for (const auto& c : cases) {
    auto checked = check_release_comment(c.comment, c.expected);
    EXPECT_EQ(checked ? std::nullopt : std::optional(checked.error().text), c.failure) << c.comment;
  }
}

}  // namespace
}  // namespace velk::update
