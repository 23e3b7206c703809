#include "host/net/file_upload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "host/core/token_slot.h"
#include "host/net/chosen_files.h"
#include "host/net/file_upload_command.h"
#include "host/net/tests/loopback_server.h"
#include "host/net/tests/run_sync.h"

namespace velk::net {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::http_answer;
using testing::LoopbackServer;

const UploadSettings kSettings{.service = {"https://svc.example"}};

// A folder of its own for one test, removed afterwards.
class Scratch {
 public:
  Scratch() : path_(fs::temp_directory_path() / ("velk-chosen-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() { fs::remove_all(path_); }

  fs::path write(const std::string& name, const std::string& content) const {
    fs::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string sample_content(std::size_t size) {
  std::string content;
  for (std::size_t i = 0; i < size; ++i) content.push_back(static_cast<char>(i * 7919 % 251));
  return content + "\r\n--";
}

struct Progress {
  std::uint64_t sent;
  std::uint64_t total;
};

struct Sent {
  Result<HttpResult> answer;
  std::vector<Progress> progress;
};

// Uploads `file` to `url`; `on_progress` may act on the running upload.
Sent upload_now(const std::string& url, ChosenFile file,
                std::function<void(RunningFileUpload&)> on_progress = nullptr) {
  std::promise<Result<HttpResult>> answer;
  auto progress = std::make_shared<std::vector<Progress>>();
  auto running = std::make_shared<std::shared_ptr<RunningFileUpload>>();
  std::promise<void> started;
  auto started_future = started.get_future().share();
  *running = upload_chosen_file(
      curl_loop(), ClientPair::process_wide(), kSettings, FileUpload{url, " tok ", std::move(file)},
      [=](std::uint64_t sent, std::uint64_t total) {
        progress->push_back({sent, total});
        started_future.wait();
        if (on_progress) on_progress(**running);
      },
      [&](Result<HttpResult> result) { answer.set_value(std::move(result)); });
  started.set_value();
  auto future = answer.get_future();
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
    throw std::runtime_error("the upload of a chosen file never settled");
  return {future.get(), *progress};
}

TEST(ChosenFiles, EachIdIsUsableOnceAndOnlyTheNewestAreKept) {
  ChosenFiles files(2);
  std::string first = files.remember({"/a", "a", "text/plain"});
  std::string second = files.remember({"/b", "b", "text/plain"});
  EXPECT_NE(first, second);
  EXPECT_EQ(first.size(), 32u);
  ASSERT_TRUE(files.take(second).has_value());
  EXPECT_FALSE(files.take(second).has_value()) << "taken once";
  std::string third = files.remember({"/c", "c", "text/plain"});
  std::string fourth = files.remember({"/d", "d", "text/plain"});
  EXPECT_FALSE(files.take(first).has_value()) << "the oldest went beyond the capacity";
  EXPECT_EQ(files.take(third)->path, "/c");
  EXPECT_EQ(files.take(fourth)->name, "d");
  EXPECT_FALSE(files.take("").has_value());
}

TEST(ChosenFiles, ThePageGetsNamesSizesAndTypesOfRegularFilesButNoPath) {
  Scratch scratch;
  const std::string hostile = "a\"b\\c\r\nd\x01\x7f\xff\xfe.txt";  // quotes, controls, not UTF-8
  std::vector<PickedPath> picked = {
      {scratch.write("отчёт.pdf", "12345"), "application/pdf"},
      {scratch.write(hostile, "x"), ""},
      {scratch / "missing.txt", "text/plain"},
      {fs::temp_directory_path(), "inode/directory"},
  };
  ::mkfifo((scratch / "pipe").c_str(), 0600);
  picked.push_back({scratch / "pipe", ""});
  ChosenFiles files;
  json answer = json::parse(remember_picked(files, picked));

  ASSERT_EQ(answer.size(), 2u) << answer.dump();
  EXPECT_EQ(answer[0]["name"], "отчёт.pdf");
  EXPECT_EQ(answer[0]["size"], 5);
  EXPECT_EQ(answer[0]["mime_type"], "application/pdf");
  EXPECT_EQ(answer[1]["name"], "a\"b\\c\r\nd\x01\x7f\xEF\xBF\xBD\xEF\xBF\xBD.txt");
  EXPECT_EQ(answer[1]["mime_type"], "application/octet-stream");
  EXPECT_EQ(answer.dump().find(scratch.operator/("").string()), std::string::npos);
  auto kept = files.take(answer[1]["id"].get<std::string>());
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->path, scratch / hostile);
  EXPECT_EQ(kept->name, answer[1]["name"]);
}

TEST(ChosenFileUpload, SendsTheSameBytesAsTheListFormAndReportsProgress) {
  LoopbackServer server(
      [](const auto&) { return testing::Reply{http_answer(201, R"({"id":"f1"})")}; });
  Scratch scratch;
  const std::string content = sample_content(3 << 20);
  const std::string name = "отчёт \"1\"\r\n.bin";
  auto listed = testing::upload_now(
      UploadArgs{server.url("/u"), " tok ", name, "application/x-bin", content}, kSettings);
  auto sent = upload_now(server.url("/u"),
                         {scratch.write("on-disk-name", content), name, "application/x-bin"});
  ASSERT_TRUE(listed.ok()) << listed.error().text;
  ASSERT_TRUE(sent.answer.ok()) << sent.answer.error().text;
  EXPECT_EQ(sent.answer->to_json(), listed->to_json());

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].body_with_boundary("B"), requests[0].body_with_boundary("B"));
  for (const char* header : {"content-length", "authorization", "origin", "referer", "accept"})
    EXPECT_EQ(requests[1].header(header), requests[0].header(header)) << header;

  ASSERT_FALSE(sent.progress.empty());
  EXPECT_LE(sent.progress.size(), 101u);
  EXPECT_EQ(sent.progress.back().sent, content.size());
  for (std::size_t i = 0; i < sent.progress.size(); ++i) {
    EXPECT_EQ(sent.progress[i].total, content.size());
    if (i > 0) {
      EXPECT_GT(sent.progress[i].sent, sent.progress[i - 1].sent);
    }
  }
}

TEST(ChosenFileUpload, WhatIsNoLongerARegularFileIsNeverSent) {
  LoopbackServer server([](const auto&) { return testing::Reply{http_answer(200, "{}")}; });
  Scratch scratch;
  fs::create_directory(scratch / "now-a-folder");
  ::mkfifo((scratch / "now-a-pipe").c_str(), 0600);
  struct Case {
    const char* name;
    std::string error;
  } cases[] = {
      {"now-a-folder", "Ошибка загрузки файла: the chosen file is not a regular file any more"},
      {"now-a-pipe", "Ошибка загрузки файла: the chosen file is not a regular file any more"},
      {"gone", "Ошибка загрузки файла: the file cannot be opened: No such file or directory"},
  };
  for (const auto& c : cases) {
    auto sent = upload_now(server.url("/u"), {scratch / c.name, c.name, "text/plain"});
    ASSERT_FALSE(sent.answer.ok()) << c.name;
    EXPECT_EQ(sent.answer.error().text, c.error) << c.name;
  }
  EXPECT_EQ(server.connections(), 0);
}

TEST(ChosenFileUpload, CancelledOrShortenedUploadFailsWithoutTheWholeFile) {
  const std::string content = sample_content(8 << 20);
  struct Case {
    const char* name;
    std::function<void(RunningFileUpload&, const fs::path&)> act;
    std::string error;
  } cases[] = {
      {"cancelled", [](RunningFileUpload& upload, const fs::path&) { upload.cancel(); },
       "Ошибка загрузки файла: cancelled"},
      {"shortened", [](RunningFileUpload&, const fs::path& file) { fs::resize_file(file, 1000); },
       "Ошибка загрузки файла: the file got shorter while it was sent"},
  };
  for (const auto& c : cases) {
    LoopbackServer server([](const auto&) { return testing::Reply{http_answer(200, "{}")}; });
    Scratch scratch;
    fs::path file = scratch.write("big.bin", content);
    bool acted = false;
    auto sent = upload_now(server.url("/u"), {file, "big.bin", "a/b"}, [&](RunningFileUpload& up) {
      if (!std::exchange(acted, true)) c.act(up, file);
    });
    ASSERT_FALSE(sent.answer.ok()) << c.name;
    EXPECT_EQ(sent.answer.error().text, c.error) << c.name;
    for (const auto& request : server.requests())
      EXPECT_LT(request.body.size(), content.size()) << c.name;
  }
}

struct Answer : velk::Reply {
  std::promise<std::string> settled;
  void resolve(std::string json) override { settled.set_value("resolved " + json); }
  void reject(std::string text) override { settled.set_value(text); }
};

std::string call(std::string_view name, const json& args) {
  CommandTable commands;
  register_file_upload_commands(commands, [](std::uint32_t, std::string) {});
  auto answer = std::make_shared<Answer>();
  auto settled = answer->settled.get_future();
  (*commands.find(name))(args.dump(), answer);
  return settled.get();
}

TEST(ChosenFileCommands, RefuseWhatThePageMayNotAsk) {
  const std::string service = ServiceOrigin::built_in().prefix() + "v2/attachments";
  Scratch scratch;
  std::string chosen =
      ChosenFiles::session().remember({scratch.write("a.txt", "abc"), "a.txt", "text/plain"});
  const std::string cmd = "velk_upload_chosen_file";
  struct Case {
    json args;
    std::string error;
  } cases[] = {
      {{{"file", chosen}}, "invalid args `url` for command `" + cmd + "`: missing field `url`"},
      {{{"url", service}}, "invalid args `file` for command `" + cmd + "`: missing field `file`"},
      {{{"url", service}, {"file", chosen}, {"onProgress", "7"}},
       "invalid args `onProgress` for command `" + cmd +
           "`: invalid type: string \"7\", expected u32"},
      {{{"url", "https://elsewhere.example/u"}, {"file", chosen}},
       "Ошибка загрузки файла: the address is not on the service"},
      {{{"url", service}, {"file", "0123456789abcdef0123456789abcdef"}},
       "Ошибка загрузки файла: no file was chosen under this id"},
      {{{"url", service}, {"file", "/etc/passwd"}},
       "Ошибка загрузки файла: no file was chosen under this id"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(cmd, c.args), c.error) << c.args.dump();
  EXPECT_EQ(call("velk_cancel_upload", {{"file", "nothing-running"}}), "resolved null");
  EXPECT_TRUE(ChosenFiles::session().take(chosen).has_value()) << "refused calls keep the choice";
}

TEST(ChosenFileCommands, SignOutForgetsEveryChoice) {
  const std::string service = ServiceOrigin::built_in().prefix() + "v2/attachments";
  Scratch scratch;
  std::string chosen =
      ChosenFiles::session().remember({scratch.write("a.txt", "abc"), "a.txt", "text/plain"});
  EXPECT_EQ(call("velk_forget_chosen_files", json::object()), "resolved null");
  EXPECT_EQ(call("velk_upload_chosen_file", {{"url", service}, {"file", chosen}}),
            "Ошибка загрузки файла: no file was chosen under this id");
}

}  // namespace
}  // namespace velk::net
