#include <gtest/gtest.h>

#include <regex>

#include "host/core/bounded_json.h"
#include "host/core/token_slot.h"
#include "host/net/multipart_form.h"
#include "host/net/tests/loopback_server.h"
#include "host/net/tests/run_sync.h"

namespace velk::net {
namespace {

using testing::http_answer;
using testing::LoopbackServer;
using testing::Reply;
using testing::upload_now;

const UploadSettings kSettings{.service = {"https://svc.example"}};

TEST(VelkUploadFile, SendsTheOnePartFormByteForByte) {
  LoopbackServer server([](const auto&) { return Reply{http_answer(200, R"({"id":"f1"})")}; });
  TokenSlot::instance().replace("slot");
  std::string content("\x00\x01\xFF\r\n--", 7);
  auto result = upload_now(UploadArgs{server.url("/v2/comm/upload"), " tok ", "отчёт \"v2\"\\.pdf",
                                      "application/pdf", content},
                           kSettings);
  ASSERT_TRUE(result.ok()) << result.error().text;
  EXPECT_EQ(result->body, R"({"id":"f1"})");
  EXPECT_TRUE(result->ok);

  auto request = server.requests().at(0);
  std::string boundary = request.form_boundary();
  EXPECT_TRUE(std::regex_match(boundary, std::regex("[0-9a-f]{16}(-[0-9a-f]{16}){3}"))) << boundary;
  EXPECT_EQ(request.body, "--" + boundary +
                              "\r\n"
                              "Content-Disposition: form-data; name=\"file\"; "
                              "filename=\"отчёт \\\"v2\\\"\\\\.pdf\"\r\n"
                              "Content-Type: application/pdf\r\n"
                              "\r\n" +
                              content + "\r\n--" + boundary + "--\r\n");
  EXPECT_EQ(request.header("content-length"), std::to_string(request.body.size()));
  EXPECT_EQ(request.header("authorization"), "Bearer tok");
  EXPECT_EQ(request.header("accept"), "*/*");
  EXPECT_EQ(request.header("origin"), "https://svc.example");
  EXPECT_EQ(request.header("referer"), "https://svc.example/communication");
  EXPECT_EQ(TokenSlot::instance().read(), "slot") << "the upload never writes the slot";
}

TEST(MultipartForm, TypeLineOnlyForAValidMediaType) {
  struct Case {
    const char* mime_type;
    bool has_type_line;
  } cases[] = {
      {"application/octet-stream", true},
      {"text/plain; charset=\"utf-8\"", true},
      {"image/png;q=1", true},
      {"", false},
      {"noslash", false},
      {"text/", false},
      {"text/plain\r\nX-Injected: 1", false},
      {"text/plain; charset", false},
  };
  for (const auto& c : cases) {
    std::string body = single_file_form("B", "f", c.mime_type, "");
    std::string expected =
        "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f\"\r\n" +
        (c.has_type_line ? "Content-Type: " + std::string(c.mime_type) + "\r\n" : std::string()) +
        "\r\n\r\n--B--\r\n";
    EXPECT_EQ(body, expected) << c.mime_type;
  }
}

TEST(MultipartForm, FileNameEscapesCarriageReturnAndLineFeed) {
  EXPECT_NE(single_file_form("B", "a\r\nb", "", "").find("filename=\"a\\\r\\\nb\""),
            std::string::npos);
}

TEST(VelkUploadFile, NoTokenNoAuthorizationAndStatusesAreAnswers) {
  for (int status : {401, 413}) {
    LoopbackServer server([&](const auto&) { return Reply{http_answer(status, "too big")}; });
    auto result = upload_now(UploadArgs{server.url("/u"), " ", "f", "x", ""}, kSettings);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->status, status);
    EXPECT_FALSE(result->ok);
    bool found = true;
    server.requests().at(0).header("authorization", &found);
    EXPECT_FALSE(found);
  }
}

TEST(VelkUploadFile, EachAttemptHasItsOwnBoundaryAndOnlyTheDirectFailureIsReported) {
  // A proxy where nothing listens: the first attempt sends nothing, so the form goes again.
  std::string refusing_proxy = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  LoopbackServer service([](const auto&) { return Reply{http_answer(200, "ok")}; });
  auto system = std::make_shared<HttpClient>(HttpClient::system(ProxyEnvironment{
      .all_proxy = refusing_proxy, .http_proxy = {}, .https_proxy = {}, .no_proxy = {}}));
  auto direct = std::make_shared<HttpClient>(HttpClient::direct());
  ClientPair clients{[system]() -> const HttpClient& { return *system; },
                     [direct]() -> const HttpClient& { return *direct; }};

  auto result =
      upload_now(UploadArgs{service.url("/u"), {}, "f", "a/b", "data"}, kSettings, clients);
  ASSERT_TRUE(result.ok()) << result.error().text;
  EXPECT_EQ(service.requests().at(0).form_boundary().size(), 67u);
  EXPECT_NE(new_form_boundary(), new_form_boundary());

  std::string unreachable = "http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/u";
  auto failed = upload_now(UploadArgs{unreachable, {}, "f", "a/b", "data"}, kSettings, clients);
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().text.starts_with("Ошибка загрузки файла: ")) << failed.error().text;
  EXPECT_EQ(failed.error().text.find(" | direct: "), std::string::npos) << failed.error().text;
}

TEST(VelkUploadFile, AFormThatMayHaveArrivedIsNotSentAgain) {
  // A proxy that takes the whole request and then hangs up without an answer.
  LoopbackServer dropping_proxy([](const auto&) { return Reply{{}, false, true}; });
  LoopbackServer service([](const auto&) { return Reply{http_answer(200, "ok")}; });
  auto system = std::make_shared<HttpClient>(HttpClient::system(ProxyEnvironment{
      .all_proxy = dropping_proxy.origin(), .http_proxy = {}, .https_proxy = {}, .no_proxy = {}}));
  auto direct = std::make_shared<HttpClient>(HttpClient::direct());
  ClientPair clients{[system]() -> const HttpClient& { return *system; },
                     [direct]() -> const HttpClient& { return *direct; }};

  auto failed =
      upload_now(UploadArgs{service.url("/u"), {}, "f", "a/b", "data"}, kSettings, clients);
  ASSERT_FALSE(failed.ok());
  const std::string& text = failed.error().text;
  EXPECT_TRUE(text.starts_with("Ошибка загрузки файла: ")) << text;
  EXPECT_TRUE(text.ends_with(" | direct: " + std::string(kNotRetried))) << text;
  EXPECT_EQ(dropping_proxy.requests().at(0).form_boundary().size(), 67u);
  EXPECT_TRUE(service.requests().empty());
}

TEST(VelkUploadFile, ArgumentErrors) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"args":{"url":"u","filename":"f","mime_type":"m","bytes":"abc"}})",
       "invalid args `args` for command `velk_upload_file`: invalid type: string \"abc\", expected "
       "a sequence"},
      {R"({"args":{"url":"u","filename":"f","mime_type":"m","bytes":[1,256]}})",
       "invalid args `args` for command `velk_upload_file`: invalid value: integer `256`, "
       "expected u8"},
      {R"({"args":{"url":"u","filename":"f","mime_type":"m","bytes":[-1]}})",
       "invalid args `args` for command `velk_upload_file`: invalid value: integer `-1`, "
       "expected u8"},
      {R"({"args":{"url":"u","filename":"f","mime_type":"m","bytes":[1.5]}})",
       "invalid args `args` for command `velk_upload_file`: invalid type: floating point `1.5`, "
       "expected u8"},
      {R"({"args":{"url":"u","mime_type":"m","bytes":[]}})",
       "invalid args `args` for command `velk_upload_file`: missing field `filename`"},
      {R"({"args":{"url":"u","filename":"f","mime_type":"m","bytes":[1,[2]]}})",
       "invalid args `args` for command `velk_upload_file`: invalid type: sequence, expected u8"},
      {R"({"args":{"url":"u","filename":"f","mime_type":"m","bytes":[],"url":"v"}})",
       "invalid args `args` for command `velk_upload_file`: duplicate field `url`"},
      {R"({"args":{"url":"u","filename":"f","mime_type":"m","bytes":[1,)",
       "invalid args for command `velk_upload_file`: arguments are not valid JSON"},
      {R"({"args":[1,2]})",
       "invalid args `args` for command `velk_upload_file`: invalid type: sequence, expected a "
       "map"},
  };
  for (const auto& c : cases) {
    auto args = decode_upload_args(c.json);
    ASSERT_FALSE(args.ok()) << c.json;
    EXPECT_EQ(args.error().text, c.error);
  }
  auto args = decode_upload_args(
      R"({"args":{"url":"u","token":null,"filename":"f","mime_type":"m","bytes":[0,255,65]}})");
  ASSERT_TRUE(args.ok()) << args.error().text;
  EXPECT_EQ(args->bytes, std::string("\x00\xFF"
                                     "A",
                                     3));
}

TEST(VelkUploadFile, ByteListsAreReadExactlyAsJson) {
  const std::string fields = R"("url":"u","filename":"f","mime_type":"m",)";
  struct Case {
    std::string json;
    Result<std::string> expected;
  } cases[] = {
      {R"({"args":{)" + fields + R"("bytes":[ 1 ,2,	255 ]}})", std::string("\x01\x02\xFF")},
      {R"({"args":{"x":{"bytes":[7]},)" + fields + R"("bytes":[9]}})", std::string("\x09")},
      {R"({"args":{"name":"\"bytes\":[7]",)" + fields + R"("bytes":[]}})", std::string()},
      {R"({"args":{)" + fields + R"("bytes":[01]}})",
       Error{"invalid args for command `velk_upload_file`: arguments are not valid JSON"}},
      {R"({"args":{)" + fields + R"("bytes":[18446744073709551615]}})",
       Error{"invalid args `args` for command `velk_upload_file`: invalid value: integer "
             "`18446744073709551615`, expected u8"}},
      {R"({"args":{)" + fields + R"("bytes":[1],"bytes":[2]}})",
       Error{"invalid args `args` for command `velk_upload_file`: duplicate field `bytes`"}},
  };
  for (const auto& c : cases) {
    auto args = decode_upload_args(c.json);
    ASSERT_EQ(args.ok(), c.expected.ok()) << c.json;
    if (args.ok()) {
      EXPECT_EQ(args->bytes, *c.expected) << c.json;
    } else {
      EXPECT_EQ(args.error().text, c.expected.error().text) << c.json;
    }
  }
}

TEST(VelkUploadFile, NestingBeyondTheLimitIsRefused) {
  const std::string fields = R"({"args":{"url":"u","filename":"f","mime_type":"m",)";
  auto with_extra = [&](int depth) {  // the two objects around it count too
    return fields + R"("extra":)" + std::string(depth - 2, '[') + std::string(depth - 2, ']') +
           R"(,"bytes":[1]}})";
  };
  const std::string too_deep =
      "invalid args for command `velk_upload_file`: arguments are nested deeper than 128 levels";
  struct Case {
    std::string name;
    std::string json;
    std::string expected;  // the bytes, or the error
  } cases[] = {
      {"at the limit", with_extra(kMaxJsonDepth), "\x01"},
      {"one beyond", with_extra(kMaxJsonDepth + 1), too_deep},
      {"ten thousand brackets as the byte list", fields + R"("bytes":)" + std::string(10000, '['),
       too_deep},
      {"ten thousand brackets in the file name",
       R"({"args":{"url":"u","filename":")" + std::string(10000, '[') +
           R"(","mime_type":"m","bytes":[1]}})",
       "\x01"},
  };
  for (const auto& c : cases) {
    auto args = decode_upload_args(c.json);
    EXPECT_EQ(args ? (args->bytes == "\x01" ? "\x01" : "other bytes") : args.error().text,
              c.expected)
        << c.name;
  }
}

TEST(VelkFetch, ArgumentErrors) {
  auto missing = decode_fetch_args(R"({"args":{"url":"u"}})");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text,
            "invalid args `args` for command `velk_fetch`: missing field `method`");
  auto accepted = decode_fetch_args(R"({"args":{"method":"GET","url":"u","token":null}})");
  ASSERT_TRUE(accepted.ok());
  EXPECT_FALSE(accepted->token.has_value());
  EXPECT_FALSE(accepted->body.has_value());
}

}  // namespace
}  // namespace velk::net
