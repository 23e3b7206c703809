#include "host/video/commands.h"

#include <boost/asio/post.hpp>

#include "host/bridge/call_args.h"
#include "host/core/task_runtime.h"
#include "host/video/video_window_request.h"

namespace velk::video {
namespace {

constexpr char kCommand[] = "open_video_window";

void open_window(const std::string& url, const std::string& title, const VideoWindowOpener& open,
                 const ReplyPtr& reply) {
  auto request = make_request(url, title, std::chrono::system_clock::now());
  if (!request) return reply->reject(request.error().text);
  if (auto opened = open(*request); !opened) {
    return reply->reject("Не удалось открыть окно видео: " + opened.error().text);
  }
  reply->resolve("null");
}

}  // namespace

void register_commands(CommandTable& table, VideoWindowOpener open) {
  table.add(kCommand, [open](std::string_view args_json, ReplyPtr reply) {
    auto args = CallArgs::parse(args_json, kCommand);
    if (!args) return reply->reject(args.error().text);
    auto url = args->required_string("url");
    if (!url) return reply->reject(url.error().text);
    auto title = args->required_string("title");
    if (!title) return reply->reject(title.error().text);
    boost::asio::post(task_runtime(), [open, url = *url, title = *title, reply] {
      open_window(url, title, open, reply);
    });
  });
}

}  // namespace velk::video
