#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "host/net/tests/loopback_server.h"
#include "host/net/tests/run_sync.h"
#include "host/net/upload_call.h"

namespace velk::net {
namespace {

using testing::http_answer;
using testing::LoopbackServer;
using testing::Reply;

const UploadSettings kSettings{.service = {"https://svc.example"}};

// Feeds `content` into the pipe from a thread of its own, in small pieces, as the page would.
Result<HttpResult> stream_now(StreamedUpload upload, std::string content, std::uint64_t announced,
                              std::size_t capacity = 4096) {
  auto pipe = std::make_shared<BodyPipe>(announced, capacity);
  std::promise<Result<HttpResult>> answer;
  upload_stream(curl_loop(), ClientPair::process_wide(), kSettings, std::move(upload), pipe,
                [&](Result<HttpResult> result) { answer.set_value(std::move(result)); });
  std::promise<void> room;
  std::mutex room_mutex;
  std::condition_variable room_signal;
  bool room_ready = false;
  pipe->set_on_room([&] {
    std::lock_guard lock(room_mutex);
    room_ready = true;
    room_signal.notify_one();
  });
  std::thread producer([&] {
    for (std::size_t at = 0; at < content.size() && pipe->wanted(); at += 1000) {
      if (!pipe->has_room()) {
        std::unique_lock lock(room_mutex);
        room_signal.wait(lock, [&] { return room_ready || !pipe->wanted(); });
        room_ready = false;
      }
      pipe->push(content.substr(at, 1000));
    }
    if (pipe->wanted()) pipe->close();
  });
  auto future = answer.get_future();
  bool settled = future.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  {
    std::lock_guard lock(room_mutex);
    room_ready = true;
    room_signal.notify_one();
  }
  producer.join();
  if (!settled) throw std::runtime_error("the streamed upload never settled");
  return future.get();
}

TEST(StreamedUpload, SendsTheSameBytesAsTheListForm) {
  LoopbackServer server([](const auto&) { return Reply{http_answer(201, R"({"id":"f1"})")}; });
  std::string content;
  for (std::uint32_t i = 0; i < 300000; ++i) content.push_back(static_cast<char>(i * 7919 % 251));
  content.append("\r\n--");

  auto listed = testing::upload_now(
      UploadArgs{server.url("/u"), " tok ", "отчёт \"1\".bin", "application/x-bin", content},
      kSettings);
  auto streamed =
      stream_now(StreamedUpload{server.url("/u"), " tok ", "отчёт \"1\".bin", "application/x-bin"},
                 content, content.size());
  ASSERT_TRUE(listed.ok()) << listed.error().text;
  ASSERT_TRUE(streamed.ok()) << streamed.error().text;
  EXPECT_EQ(streamed->to_json(), listed->to_json());

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].body_with_boundary("B"), requests[0].body_with_boundary("B"));
  for (const char* header : {"content-length", "authorization", "origin", "referer", "accept"})
    EXPECT_EQ(requests[1].header(header), requests[0].header(header)) << header;
  EXPECT_NE(requests[1].form_boundary(), requests[0].form_boundary());
}

TEST(StreamedUpload, ContentOfAnotherLengthThanAnnouncedIsNeverSentWhole) {
  struct Case {
    std::string content;
    std::uint64_t announced;
    const char* why;
  } cases[] = {
      {std::string(5000, 'a'), 6000, "shorter"},
      {std::string(5000, 'a'), 4000, "longer"},
  };
  for (const auto& c : cases) {
    LoopbackServer server([](const auto&) { return Reply{http_answer(200, "{}")}; });
    auto result = stream_now(StreamedUpload{server.url("/u"), {}, "f", "a/b"}, c.content,
                             c.announced, 1 << 20);
    ASSERT_FALSE(result.ok()) << c.why;
    EXPECT_EQ(result.error().text,
              std::string("Ошибка загрузки файла: the file is ") + c.why + " than announced");
    for (const auto& request : server.requests())
      EXPECT_LT(request.body.size(), c.announced) << c.why;
  }
}

TEST(StreamedUpload, OnlyTheAppPageWithTheSecretMayUploadAndOnlyToTheService) {
  const ServiceOrigin service{"https://svc.example"};
  const UploadCall good{
      .method = "POST",
      .secret = "s3cret",
      .from_app_page = true,
      .params = {{"url", "https://svc.example/u"},
                 {"filename", "f.txt"},
                 {"mime_type", "text/plain"},
                 {"size", "12"},
                 {"progress", "7"}},
  };
  auto accepted = accept_upload_call(good, "s3cret", service, "tok");
  ASSERT_TRUE(accepted.ok()) << accepted.error().text;
  EXPECT_EQ(accepted->upload.url, "https://svc.example/u");
  EXPECT_EQ(accepted->upload.token, "tok");
  EXPECT_EQ(accepted->size, 12u);
  EXPECT_EQ(accepted->progress_channel, 7u);
  EXPECT_EQ(accept_upload_call(good, "s3cret", service, "")->upload.token, std::nullopt);

  struct Case {
    const char* name;
    std::function<void(UploadCall&)> change;
    std::string error;
  } cases[] = {
      {"no secret", [](UploadCall& c) { c.secret.reset(); }, kUploadRefusal},
      {"another secret", [](UploadCall& c) { c.secret = "s3cre"; }, kUploadRefusal},
      {"another page", [](UploadCall& c) { c.from_app_page = false; }, kUploadRefusal},
      {"not a POST", [](UploadCall& c) { c.method = "GET"; }, kUploadRefusal},
      {"another host", [](UploadCall& c) { c.params["url"] = "https://svc.example.evil/u"; },
       "Ошибка загрузки файла: the address is not on the service"},
      {"userinfo trick", [](UploadCall& c) { c.params["url"] = "https://evil@svc.example/u"; },
       "Ошибка загрузки файла: the address is not on the service"},
      {"no size", [](UploadCall& c) { c.params.erase("size"); },
       "invalid args for command `velk_upload_file`: missing field `size`"},
      {"bad size", [](UploadCall& c) { c.params["size"] = "-1"; },
       "invalid args for command `velk_upload_file`: invalid value for field `size`"},
      {"bad channel", [](UploadCall& c) { c.params["progress"] = "0"; },
       "invalid args for command `velk_upload_file`: invalid value for field `progress`"},
  };
  for (const auto& c : cases) {
    UploadCall call = good;
    c.change(call);
    auto result = accept_upload_call(call, "s3cret", service, "tok");
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().text, c.error) << c.name;
  }
}

}  // namespace
}  // namespace velk::net
