#include "host/net/download_command.h"

#include <nlohmann/json.hpp>

#include "host/bridge/call_args.h"
#include "host/net/download_file.h"

namespace velk::net {
namespace {

using nlohmann::json;

constexpr const char* kCommand = "velk_download_file";

std::string progress_json(const DownloadProgress& progress) {
  return json{{"received", progress.received},
              {"total", progress.total ? json(*progress.total) : json(nullptr)}}
      .dump();
}

}  // namespace

void register_download_command(CommandTable& table, ChannelSender send, DownloadFolder folder) {
  table.add(kCommand, [send, folder](std::string_view args_json, ReplyPtr reply) {
    auto args = CallArgs::parse(args_json, kCommand);
    if (!args) return reply->reject(args.error().text);
    auto url = args->required_string("url");
    if (!url) return reply->reject(url.error().text);
    auto filename = args->required_string("filename");
    if (!filename) return reply->reject(filename.error().text);
    auto channel = args->required_channel("onProgress");
    if (!channel) return reply->reject(channel.error().text);
    download_file(
        curl_loop(), ClientPair::process_wide(),
        DownloadSettings{.service = ServiceOrigin::built_in()},
        DownloadArgs{std::move(*url), std::move(*filename)}, folder(),
        [send, id = *channel](DownloadProgress progress) { send(id, progress_json(progress)); },
        [reply](Result<std::filesystem::path> saved) {
          if (!saved) return reply->reject(saved.error().text);
          reply->resolve(json{{"name", saved->filename().string()}}.dump());
        });
  });
}

}  // namespace velk::net
