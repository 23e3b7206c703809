/*
 * Tests download_file against a LoopbackServer on the shared curl loop. Each download blocks on a
 * promise for at most 60 seconds. A good download must save the service's bytes under a safe,
 * numbered-if-taken name, send the token and Origin header, and leave no temporary file. Cut,
 * stalled, 404 and off-service downloads must leave the folder as it was, and off-service ones
 * must send nothing. A folder that cannot be made must fail with the localized prefix.
 */
#include "host/net/download_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <future>
#include <random>

#include "host/core/token_slot.h"
#include "host/net/tests/loopback_server.h"

namespace velk::net {
namespace {

namespace fs = std::filesystem;
using testing::http_answer;
using testing::LoopbackServer;
using testing::Reply;

struct Outcome {
  // Starts as an error, so a result that is never delivered still reads as a failure.
  Result<fs::path> saved = Error{"not done"};
  std::vector<DownloadProgress> progress;
};

Outcome download_now(std::string url, std::string filename, const fs::path& folder,
                     DownloadSettings settings) {
  // Shared, because the progress callback holds its own copy and keeps the record alive for as
  // long as download_file keeps that callback.
  auto outcome = std::make_shared<Outcome>();
  std::promise<void> done;
  download_file(
      curl_loop(), ClientPair::process_wide(), settings, DownloadArgs{std::move(url), filename},
      folder, [outcome](DownloadProgress progress) { outcome->progress.push_back(progress); },
      [&](Result<fs::path> saved) {
        outcome->saved = std::move(saved);
        done.set_value();
      });
  // Throws instead of hanging the test run when no result arrives.
  if (done.get_future().wait_for(std::chrono::seconds(60)) != std::future_status::ready)
    throw std::runtime_error("the download never settled");
  return *outcome;
}

struct TemporaryFolder {
  fs::path path;
  TemporaryFolder() {
    // mkdtemp replaces the six X's in place, so it needs the string's writable buffer.
    std::string pattern = (fs::temp_directory_path() / "velk-download-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TemporaryFolder() { fs::remove_all(path); }
};

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string random_bytes(std::size_t size) {
  // The fixed seed makes the content the same on every run and for every call of the same size.
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST(DownloadFile, SavesTheServiceBytesUnderAFreeNameWithTheToken) {
  // 3 * 1024 * 1024 + 17 = 3145745 bytes. The last progress report must show exactly this as both
  // received and total.
  const std::string content = random_bytes(3 * 1024 * 1024 + 17);
  LoopbackServer server([&](const auto&) {
    return Reply{http_answer(200, content, {"Content-Type: application/pdf"})};
  });
  TemporaryFolder folder;
  fs::path downloads = folder.path / "Загрузки";  // created on first use
  TokenSlot::instance().replace("tok");
  DownloadSettings settings{.service = {server.origin()}};
  std::string url = server.url("/v2/comm/v1/attachments/a1");

  // The expected name follows safe_file_name: "/" becomes "_", giving ".._отчёт.pdf", and the
  // leading dots are then dropped.
  Outcome first = download_now(url, "../отчёт.pdf", downloads, settings);
  ASSERT_TRUE(first.saved.ok()) << first.saved.error().text;
  EXPECT_EQ(*first.saved, downloads / "_отчёт.pdf");
  EXPECT_TRUE(read_file(*first.saved) == content) << "the bytes on disk are the service's";
  ASSERT_FALSE(first.progress.empty());
  EXPECT_EQ(first.progress.back().received, content.size());
  EXPECT_EQ(first.progress.back().total, content.size());

  // Only the first download's request is inspected. The token put in TokenSlot must arrive as a
  // Bearer header and Origin must be the service origin.
  auto request = server.requests().at(0);
  EXPECT_EQ(request.request_line(), "GET /v2/comm/v1/attachments/a1 HTTP/1.1");
  EXPECT_EQ(request.header("authorization"), "Bearer tok");
  EXPECT_EQ(request.header("origin"), server.origin());

  Outcome second = download_now(url, "../отчёт.pdf", downloads, settings);
  ASSERT_TRUE(second.saved.ok()) << second.saved.error().text;
  // The same name is taken now, so the second file gets " (1)" before the kept extension.
  EXPECT_EQ(second.saved->filename(), "_отчёт (1).pdf");
  EXPECT_TRUE(read_file(*first.saved) == content) << "an existing file is never replaced";
  // Only the two saved files are listed, so neither download left a temporary file behind.
  EXPECT_EQ(names_in(downloads), (std::vector<std::string>{"_отчёт (1).pdf", "_отчёт.pdf"}))
      << "no temporary file is left";
}

TEST(DownloadFile, AFailureLeavesNoFileBehind) {
  LoopbackServer server([](const testing::ReceivedRequest& request) {
    std::string line = request.request_line();
    if (line.starts_with("GET /broken")) {
      // Announces 5,000,000 bytes but sends 2,000,000 and then closes: a body cut short.
      Reply cut{"HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\n"};
      cut.filler_bytes = 2000000;
      cut.close_after_answer = true;
      return cut;
    }
    if (line.starts_with("GET /stalled")) {
      // Sends the 11 bytes "first bytes" and then holds the connection open without more, so the
      // 1-second stall_limit must end the download.
      Reply stalled{"HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\nfirst bytes"};
      stalled.hold_open = true;
      return stalled;
    }
    return Reply{http_answer(404, R"({"detail":"not found"})")};
  });
  struct Case {
    std::string url;
    std::string reason;  // after "Не удалось сохранить файл: "
  } cases[] = {
      {server.url("/broken"), "соединение прервано"},
      {server.url("/stalled"), "соединение прервано"},
      {server.url("/missing"), "сервис ответил HTTP 404"},
      {"http://localhost:" + std::to_string(server.port()) + "/broken", "адрес не на сервисе"},
      {server.origin(), "адрес не на сервисе"},
      {server.origin() + "@evil.example/", "адрес не на сервисе"},
  };
  DownloadSettings settings{.service = {server.origin()}, .stall_limit = std::chrono::seconds(1)};
  for (const auto& c : cases) {
    TemporaryFolder folder;
    // An existing file with the requested name must survive each failure unchanged.
    write_file(folder.path / "invoice.html", "kept");
    std::size_t requests_before = server.requests().size();
    Outcome outcome = download_now(c.url, "invoice.html", folder.path, settings);
    ASSERT_FALSE(outcome.saved.ok()) << c.url;
    EXPECT_TRUE(outcome.saved.error().text.starts_with("Не удалось сохранить файл: " + c.reason))
        << outcome.saved.error().text;
    EXPECT_EQ(names_in(folder.path), std::vector<std::string>{"invoice.html"}) << c.url;
    EXPECT_EQ(read_file(folder.path / "invoice.html"), "kept");
    // Off-service addresses must not reach the server at all, so the request count stays the same.
    if (c.reason == "адрес не на сервисе") {
      EXPECT_EQ(server.requests().size(), requests_before) << "nothing is sent off the service";
    }
  }
}

TEST(DownloadFile, AFolderThatCannotBeMadeIsAClearFailure) {
  TemporaryFolder folder;
  // A regular file stands where the download folder should be, so the folder cannot be created.
  write_file(folder.path / "plain", "a file where a folder should be");
  // The address matches the configured service, so the refusal cannot come from the service check.
  Outcome outcome = download_now("http://127.0.0.1:1/x", "a.txt", folder.path / "plain",
                                 DownloadSettings{.service = {"http://127.0.0.1:1"}});
  ASSERT_FALSE(outcome.saved.ok());
  EXPECT_TRUE(outcome.saved.error().text.starts_with("Не удалось сохранить файл: "))
      << outcome.saved.error().text;
}

}  // namespace
}  // namespace velk::net
