#include "host/update/commands.h"

#include <boost/asio/post.hpp>
#include <limits>

#include "host/bridge/call_args.h"
#include "host/core/task_runtime.h"
#include "host/update/built_in_config.h"

namespace velk::update {
namespace {

using nlohmann::json;

constexpr char kCheck[] = "plugin:updater|check";
constexpr char kDownload[] = "plugin:updater|download";
constexpr char kInstall[] = "plugin:updater|install";
constexpr char kDownloadAndInstall[] = "plugin:updater|download_and_install";
constexpr char kClose[] = "plugin:resources|close";

// The call's arguments after the shared checks (a JSON object without repeated fields).
Result<json> decode(std::string_view args_json, const char* command) {
  auto checked = CallArgs::parse(args_json, command);
  if (!checked) return checked.error();
  return checked->object();
}

Result<std::uint32_t> required_u32(const json& args, const char* name, const char* command) {
  auto it = args.find(name);
  if (it == args.end()) return Error{invalid_args(name, command, missing_field(name))};
  if (!it->is_number_unsigned() ||
      it->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return Error{invalid_args(name, command, invalid_type(*it, "u32"))};
  }
  return it->get<std::uint32_t>();
}

template <typename T>
void settle(const ReplyPtr& reply, const Result<T>& result, const json& value) {
  if (!result) return reply->reject(result.error().text);
  reply->resolve(value.dump());
}

ProgressSink channel_sink(const ChannelSender& send, std::uint32_t channel) {
  return [send, channel](const json& event) { send(channel, event.dump()); };
}

using Operation = std::function<void(const json& args, const ReplyPtr& reply)>;

// Decodes the arguments on the calling thread, then runs `operation` on the task runtime. The
// updater blocks its worker while it waits for a download, which runs on the network thread.
void add_async(CommandTable& table, const char* command, std::vector<const char*> u32_args,
               Operation operation) {
  table.add(command, [command, u32_args, operation](std::string_view args_json, ReplyPtr reply) {
    auto args = decode(args_json, command);
    if (!args) return reply->reject(args.error().text);
    for (const char* name : u32_args) {
      if (auto value = required_u32(*args, name, command); !value) {
        return reply->reject(value.error().text);
      }
    }
    boost::asio::post(task_runtime(),
                      [operation, args = std::move(*args), reply] { operation(args, reply); });
  });
}

}  // namespace

void register_commands(CommandTable& table, ChannelSender send, std::shared_ptr<Updater> updater) {
  add_async(table, kCheck, {}, [updater](const json&, const ReplyPtr& reply) {
    auto result = updater->check();
    settle(reply, result, result ? *result : json());
  });
  add_async(table, kDownload, {"onEvent", "rid"},
            [updater, send](const json& args, const ReplyPtr& reply) {
              auto result = updater->download(args["rid"], channel_sink(send, args["onEvent"]));
              settle(reply, result, result ? json(*result) : json());
            });
  add_async(table, kInstall, {"updateRid", "bytesRid"},
            [updater](const json& args, const ReplyPtr& reply) {
              settle(reply, updater->install(args["updateRid"], args["bytesRid"]), json(nullptr));
            });
  add_async(table, kDownloadAndInstall, {"onEvent", "rid"},
            [updater, send](const json& args, const ReplyPtr& reply) {
              auto sink = channel_sink(send, args["onEvent"]);
              settle(reply, updater->download_and_install(args["rid"], sink), json(nullptr));
            });
  add_async(table, kClose, {"rid"}, [updater](const json& args, const ReplyPtr& reply) {
    settle(reply, updater->close(args["rid"]), json(nullptr));
  });
}

void register_commands(CommandTable& table, ChannelSender send, Handover handover) {
  auto updater = std::make_shared<Updater>(built_in_config(), service_http_get(),
                                           program_installer(std::move(handover)));
  register_commands(table, std::move(send), std::move(updater));
}

}  // namespace velk::update
