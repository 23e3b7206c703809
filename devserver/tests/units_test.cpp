// Plain functions whose exact behaviour matters: ranges, multipart forms, URL texts, options.
#include <gtest/gtest.h>

#include "devserver/auth.h"
#include "devserver/byte_range.h"
#include "devserver/media_types.h"
#include "devserver/multipart.h"
#include "devserver/options.h"
#include "devserver/text_fold.h"
#include "devserver/url_text.h"

namespace velk::devserver {
namespace {

// The content length is 100, so the last byte index is 99. "bytes=10-" runs to 99. "bytes=-5"
// means the last five bytes, 95..99. A suffix longer than the content covers 0..99. A start at 100
// or an empty suffix cannot be satisfied. Malformed specs, several ranges and other units fall
// back to the whole content.
TEST(DevserverByteRange, ReadsOneRangeAndRefusesWhatLiesBeyondTheEnd) {
  struct Case {
    const char* header;
    RangeRequest::Kind kind;
    std::uint64_t first, last;
  };
  const Case cases[] = {
      {"", RangeRequest::whole, 0, 0},
      {"bytes=0-9", RangeRequest::part, 0, 9},
      {"bytes=10-", RangeRequest::part, 10, 99},
      {"bytes=90-500", RangeRequest::part, 90, 99},  // clipped at the end
      {"bytes=-5", RangeRequest::part, 95, 99},
      {"bytes=-500", RangeRequest::part, 0, 99},
      {"bytes=100-", RangeRequest::unsatisfiable, 0, 0},
      {"bytes=-0", RangeRequest::unsatisfiable, 0, 0},
      {"bytes=9-3", RangeRequest::whole, 0, 0},      // malformed: served whole
      {"bytes=0-1,5-6", RangeRequest::whole, 0, 0},  // several ranges: served whole
      {"items=0-1", RangeRequest::whole, 0, 0},
      {"bytes=x-1", RangeRequest::whole, 0, 0},
  };
  for (const auto& c : cases) {
    const RangeRequest range = parse_range(c.header, 100);
    EXPECT_EQ(range.kind, c.kind) << c.header;
    // First and last are checked only for partial answers.
    if (c.kind == RangeRequest::part) {
      EXPECT_EQ(range.first, c.first) << c.header;
      EXPECT_EQ(range.last, c.last) << c.header;
    }
  }
}

TEST(DevserverMultipart, FindsTheFilePartWithEscapedNameAndBinaryBytes) {
  // The explicit length keeps the embedded NUL. The bytes also hold CRLF and a dash-dash run that
  // must not be taken for the boundary.
  const std::string bytes("a\0b\r\n--x", 8);
  const std::string body =
      "--XyZ\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhello\r\n"
      "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"my \\\"cv\\\".pdf\"\r\n"
      "Content-Type: application/pdf\r\n\r\n" +
      bytes + "\r\n--XyZ--\r\n";
  // The "note" part has no filename and is passed over. Escaped quotes in the filename come back
  // unescaped.
  auto part = find_file_part(body, "multipart/form-data; boundary=XyZ");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->filename, "my \"cv\".pdf");
  EXPECT_EQ(part->content_type, "application/pdf");
  EXPECT_EQ(std::string(part->data), bytes);

  // The content type is not multipart, the part is cut off before its header ends, or the boundary
  // does not match: each gives nothing.
  EXPECT_FALSE(find_file_part(body, "application/json"));
  EXPECT_FALSE(find_file_part("--XyZ\r\nContent-Disposition: form-data; name=\"file\"",
                              "multipart/form-data; boundary=XyZ"));
  EXPECT_FALSE(find_file_part(body, "multipart/form-data; boundary=Other"));
}

TEST(DevserverMediaTypes, KeepsWellFormedTypesAndGuessesTheRest) {
  // A declared type is lower-cased and its parameters dropped. An empty or octet-stream type is
  // guessed from the extension, regardless of case. A type that contains CR LF is replaced, as is
  // a name with no extension.
  EXPECT_EQ(media_type_for("Image/PNG; charset=x", "a.bin"), "image/png");
  EXPECT_EQ(media_type_for("", "clip.MP4"), "video/mp4");
  EXPECT_EQ(media_type_for("application/octet-stream", "doc.pdf"), "application/pdf");
  EXPECT_EQ(media_type_for("text/html\r\nX-Evil: 1", "x"), "application/octet-stream");
  EXPECT_EQ(media_type_for("", "noextension"), "application/octet-stream");
}

TEST(DevserverUrlText, DecodesPathsAndQueries) {
  EXPECT_EQ(percent_decode("a%2Fb%3F"), "a/b?");
  // A truncated escape and a non-hex escape both fail to decode.
  EXPECT_FALSE(percent_decode("bad%2"));
  EXPECT_FALSE(percent_decode("bad%zz"));
  // `+` decodes to a space and `%2B` to a plus sign. A pair whose value does not decode is
  // dropped.
  auto query = parse_query("q=%2B7+900&limit=5&broken=%&=x");
  EXPECT_EQ(query["q"], "+7 900");
  EXPECT_EQ(query["limit"], "5");
  EXPECT_FALSE(query.count("broken"));
  // Space, slash and each UTF-8 byte of a non-ASCII letter are encoded.
  EXPECT_EQ(percent_encode("a b/ж"), "a%20b%2F%D0%B6");
}

TEST(DevserverPhoneDigits, NormalisesTypedNumbers) {
  // A leading 8 becomes 7, and separators are removed. An email or a short run of digits gives an
  // empty string.
  EXPECT_EQ(phone_digits("+7 900 000-00-01"), "79000000001");
  EXPECT_EQ(phone_digits("8 (900) 000-00-01"), "79000000001");
  EXPECT_EQ(phone_digits("demo@velk.local"), "");
  EXPECT_EQ(phone_digits("123"), "");
}

TEST(DevserverFoldCase, LowersLatinAndCyrillicOnly) {
  EXPECT_EQ(fold_case("ЁЛКА Ёжик, Abc-Я ✓"), "елка ежик, abc-я ✓");
}

TEST(DevserverOptions, ReadsFlagsAliasesAndRefusesUnknownOnes) {
  // The second argument becomes the demo password. With no flags the port is 8787. An out-of-range
  // port, an unknown seed value and an unknown flag are each refused, and a flag with no value
  // names itself in the error.
  auto options =
      parse_options({"--port", "0", "--data", "/tmp/x", "--seed", "demo", "--admin-token", "t",
                     "--releases-dir", "/r", "--upload-limit", "10"},
                    "secret");
  ASSERT_TRUE(options);
  EXPECT_EQ(options->port, 0);
  EXPECT_EQ(options->data_dir, "/tmp/x");
  EXPECT_TRUE(options->seed_demo);
  EXPECT_EQ(options->admin_token, "t");
  EXPECT_EQ(options->releases_dir, "/r");
  EXPECT_EQ(options->upload_limit, 10u);
  EXPECT_EQ(options->demo_password, "secret");
  EXPECT_EQ(parse_options({}, nullptr)->port, 8787);

  EXPECT_FALSE(parse_options({"--port", "99999"}, nullptr));
  EXPECT_FALSE(parse_options({"--seed", "other"}, nullptr));
  EXPECT_FALSE(parse_options({"--bogus"}, nullptr));
  EXPECT_EQ(parse_options({"--port"}, nullptr).error().text, "option --port needs a value");
}

}  // namespace
}  // namespace velk::devserver
