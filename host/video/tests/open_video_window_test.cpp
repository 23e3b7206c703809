#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

#include "host/video/commands.h"
#include "host/video/video_window_request.h"

namespace velk::video {
namespace {

// Waits for the page call to settle; "ok:" or "err:" then the result or text.
class WaitingReply : public Reply {
 public:
  void resolve(std::string result_json) override { done_.set_value("ok:" + result_json); }
  void reject(std::string text) override { done_.set_value("err:" + text); }
  std::string wait() { return done_.get_future().get(); }

 private:
  std::promise<std::string> done_;
};

// Stands in for the window shell, which keeps labels unique like the real one.
struct RecordingShell {
  std::mutex mutex;
  std::vector<VideoWindowRequest> opened;

  VideoWindowOpener opener() {
    return [this](const VideoWindowRequest& request) -> Result<void> {
      std::lock_guard lock(mutex);
      for (const auto& window : opened) {
        if (window.label == request.label)
          return Error{"a window labelled " + request.label + " exists"};
      }
      opened.push_back(request);
      return {};
    };
  }
};

std::string call(const CommandTable& table, std::string_view args) {
  auto reply = std::make_shared<WaitingReply>();
  (*table.find("open_video_window"))(args, reply);
  return reply->wait();
}

TEST(OpenVideoWindow, OpensNamedCentredWindowOnNormalisedUrl) {
  RecordingShell shell;
  CommandTable table;
  register_commands(table, shell.opener());
  EXPECT_EQ(call(table, R"({"url": "HTTPS://VK.com/video-1_2?x=1 2", "title": "  Клип \n"})"),
            "ok:null");
  ASSERT_EQ(shell.opened.size(), 1u);
  const auto& window = shell.opened[0];
  EXPECT_EQ(window.url, "https://vk.com/video-1_2?x=1%202");
  EXPECT_EQ(window.title, "Клип");
  EXPECT_EQ(window.width, 960);
  EXPECT_EQ(window.height, 600);
  EXPECT_TRUE(window.label.starts_with("video_")) << window.label;
}

TEST(OpenVideoWindow, RejectionTexts) {
  struct Case {
    const char* args;
    const char* expected;
  } cases[] = {
      {R"({"url": "vk.com/video-1_2", "title": "x"})",
       "err:Неверный URL: relative URL without a base"},
      {R"({"url": "https://vk .com/video", "title": "x"})",
       "err:Неверный URL: invalid domain character"},
      {R"({"title": "x"})",
       "err:invalid args `url` for command `open_video_window`: missing field `url`"},
      {R"({"url": "https://vk.com/"})",
       "err:invalid args `title` for command `open_video_window`: missing field `title`"},
  };
  RecordingShell shell;
  CommandTable table;
  register_commands(table, shell.opener());
  for (const auto& c : cases) EXPECT_EQ(call(table, c.args), c.expected) << c.args;
  EXPECT_TRUE(shell.opened.empty());
}

TEST(OpenVideoWindow, ReportsShellFailure) {
  CommandTable table;
  register_commands(table, [](const VideoWindowRequest&) -> Result<void> {
    return Error{"a window with label `video_1` already exists"};
  });
  EXPECT_EQ(call(table, R"({"url": "https://vk.com/video", "title": ""})"),
            "err:Не удалось открыть окно видео: a window with label `video_1` already exists");
}

TEST(VideoWindowRequest, LabelAndTitle) {
  using std::chrono::milliseconds;
  std::chrono::system_clock::time_point epoch;
  EXPECT_EQ(window_label(epoch + milliseconds(1765000000123)), "video_1765000000123");
  EXPECT_EQ(window_label(epoch - milliseconds(5)), "video_0");
  EXPECT_EQ(window_title("   "), "Видео");
  EXPECT_EQ(window_title(""), "Видео");
  EXPECT_EQ(window_title("\u00a0Клип дня\u2003"), "Клип дня");
}

}  // namespace
}  // namespace velk::video
