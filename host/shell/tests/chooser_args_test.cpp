#include "host/shell/chooser_args.h"

#include <gtest/gtest.h>

namespace velk::shell {
namespace {

TEST(ChooserArgs, ReadsWhatTheChooserOffersAndRefusesWrongTypes) {
  auto none = read_chooser_args("{}");
  ASSERT_TRUE(none.ok()) << none.error().text;
  EXPECT_FALSE(none->multiple);
  EXPECT_TRUE(none->mime_types.empty() && none->patterns.empty());

  auto some = read_chooser_args(R"({"multiple":true,"accept":" image/*, .PDF ,,video/mp4,bad"})");
  ASSERT_TRUE(some.ok()) << some.error().text;
  EXPECT_TRUE(some->multiple);
  EXPECT_EQ(some->mime_types, (std::vector<std::string>{"image/*", "video/mp4"}));
  EXPECT_EQ(some->patterns, (std::vector<std::string>{"*.PDF"}));

  struct Case {
    const char* args;
    const char* error;
  } cases[] = {
      {R"({"multiple":"yes"})",
       "invalid args `multiple` for command `velk_choose_files`: invalid type: string \"yes\", "
       "expected a boolean"},
      {R"({"accept":["image/*"]})",
       "invalid args `accept` for command `velk_choose_files`: invalid type: sequence, expected a "
       "string"},
      {"[]",
       "invalid args for command `velk_choose_files`: invalid type: sequence, expected a map"},
  };
  for (const auto& c : cases) {
    auto result = read_chooser_args(c.args);
    ASSERT_FALSE(result.ok()) << c.args;
    EXPECT_EQ(result.error().text, c.error) << c.args;
  }
}

}  // namespace
}  // namespace velk::shell
