/*
 * Checks that parse_json and sax_parse_json refuse text nested deeper than kMaxJsonDepth, accept
 * text nested exactly that deep, and report other syntax faults as "not valid JSON". Helpers build
 * arrays or objects of a chosen depth. A table covers siblings, brackets inside strings and
 * escapes. Further tests copy and print a tree at the limit and count what a SAX reader receives.
 */
#include "host/core/bounded_json.h"

#include <gtest/gtest.h>

#include <string>

namespace velk {
namespace {

using nlohmann::json;

// nested(3, "1") gives "[[[1]]]": depth opening brackets, the inner text, then as many closing
// ones.
std::string nested(int depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// nested_objects(2) gives {"a":{"a":1}}, two objects deep.
std::string nested_objects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  return text + std::string(depth, '}');
}

// Siblings each one level short of the limit fit inside one outer array, because depth is not
// summed across siblings. In the last escape case, "\\\\" is one escaped backslash, so the
// following quote closes the string and the brackets after it count.
TEST(BoundedJson, RefusesOnlyTextNestedBeyondTheLimit) {
  struct Case {
    std::string name;
    std::string text;
    const char* refusal;  // nullptr: parsed
  } cases[] = {
      {"arrays at the limit", nested(kMaxJsonDepth), nullptr},
      {"arrays one beyond", nested(kMaxJsonDepth + 1), "nested deeper than 128 levels"},
      {"objects at the limit", nested_objects(kMaxJsonDepth), nullptr},
      {"objects one beyond", nested_objects(kMaxJsonDepth + 1), "nested deeper than 128 levels"},
      {"ten thousand open brackets", std::string(10000, '['), "nested deeper than 128 levels"},
      {"siblings count apart",
       "[" + nested(kMaxJsonDepth - 1) + "," + nested(kMaxJsonDepth - 1) + "]", nullptr},
      {"brackets in a string", "[\"" + std::string(10000, '[') + "\"]", nullptr},
      {"brackets after an escaped quote", "[\"\\\"" + std::string(10000, '{') + "\"]", nullptr},
      {"an escaped backslash ends before the quote", "[\"\\\\\"," + nested(kMaxJsonDepth) + "]",
       "nested deeper than 128 levels"},
      {"shallow but broken", "[1,", "not valid JSON"},
  };
  // A refused case that parses compares "parsed" with the expected refusal, so the failure message
  // shows what happened.
  for (const auto& c : cases) {
    auto parsed = parse_json(c.text);
    if (c.refusal)
      EXPECT_EQ(parsed ? "parsed" : parsed.error().text, c.refusal) << c.name;
    else
      EXPECT_TRUE(parsed) << c.name << ": " << parsed.error().text;
  }
}

// Wrapping the parsed tree in an object puts it one level past kMaxJsonDepth; copying and dump
// must still work there.
TEST(BoundedJson, TreeAtTheLimitCopiesAndPrints) {
  auto parsed = parse_json(nested(kMaxJsonDepth, "\"x\""));
  ASSERT_TRUE(parsed);
  json copy = {{"raw", *parsed}};
  EXPECT_EQ(copy["raw"].dump(), nested(kMaxJsonDepth, "\"x\""));
}

// Counts values; the reader sees nothing of text refused for its depth.
struct CountingReader : json::json_sax_t {
  // Counts each scalar and each container start, but not keys or ends, so "[1, [2]]" gives 4: the
  // outer array, 1, the inner array and 2.
  int values = 0;
  // ++values is nonzero, so each callback tells the parser to go on.
  bool null() override { return ++values; }
  bool boolean(bool) override { return ++values; }
  bool number_integer(number_integer_t) override { return ++values; }
  bool number_unsigned(number_unsigned_t) override { return ++values; }
  bool number_float(number_float_t, const string_t&) override { return ++values; }
  bool string(string_t&) override { return ++values; }
  bool binary(binary_t&) override { return ++values; }
  bool start_object(std::size_t) override { return ++values; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return ++values; }
  bool end_array() override { return true; }
  // Answering false stops reading at the first syntax error.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

TEST(BoundedJson, SaxReaderGetsTheSameBound) {
  CountingReader reader;
  auto refused = sax_parse_json(std::string(10000, '['), &reader);
  EXPECT_EQ(refused ? refused->text : "read", "nested deeper than 128 levels");
  // The depth refusal comes before any event, so the reader still counts 0.
  EXPECT_EQ(reader.values, 0);
  // An empty answer means the text was read. The count starts here from the 0 left by the refusal.
  EXPECT_FALSE(sax_parse_json("[1, [2]]", &reader));
  EXPECT_EQ(reader.values, 4);
  refused = sax_parse_json("[1,", &reader);
  EXPECT_EQ(refused ? refused->text : "read", "not valid JSON");
}

}  // namespace
}  // namespace velk
