#include "host/net/file_upload_command.h"

#include <map>
#include <mutex>
#include <vector>

#include "host/bridge/call_args.h"
#include "host/core/token_slot.h"
#include "host/net/file_upload.h"
#include "host/net/upload_call.h"

namespace velk::net {
namespace {

constexpr const char* kUpload = "velk_upload_chosen_file";
constexpr const char* kCancel = "velk_cancel_upload";
constexpr const char* kForget = "velk_forget_chosen_files";

// The uploads that have not answered yet, by the chosen file's id. An upload is entered before
// it starts, since it may answer before its start returns; it can be cancelled once it is known.
class RunningUploads {
 public:
  void enter(const std::string& id) {
    std::lock_guard lock(mutex_);
    running_[id] = nullptr;
  }
  void know(const std::string& id, std::shared_ptr<RunningFileUpload> upload) {
    std::lock_guard lock(mutex_);
    if (auto found = running_.find(id); found != running_.end()) found->second = std::move(upload);
  }
  void remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    running_.erase(id);
  }
  void cancel(const std::string& id) {
    std::shared_ptr<RunningFileUpload> upload;
    {
      std::lock_guard lock(mutex_);
      auto found = running_.find(id);
      if (found != running_.end()) upload = found->second;
    }
    if (upload) upload->cancel();
  }
  void cancel_all() {
    std::vector<std::shared_ptr<RunningFileUpload>> uploads;
    {
      std::lock_guard lock(mutex_);
      for (const auto& [id, upload] : running_)
        if (upload) uploads.push_back(upload);
    }
    for (const auto& upload : uploads) upload->cancel();
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<RunningFileUpload>> running_;
};

RunningUploads& running_uploads() {
  static RunningUploads uploads;
  return uploads;
}

// The progress channel, when the page gave one.
Result<std::optional<std::uint32_t>> optional_channel(const CallArgs& args, const char* name) {
  if (!args.object().contains(name) || args.object()[name].is_null())
    return std::optional<std::uint32_t>();
  auto channel = args.required_channel(name);
  if (!channel) return channel.error();
  return std::optional(*channel);
}

void upload_chosen(const ChannelSender& send, std::string_view args_json, ReplyPtr reply) {
  auto args = CallArgs::parse(args_json, kUpload);
  if (!args) return reply->reject(args.error().text);
  auto url = args->required_string("url");
  if (!url) return reply->reject(url.error().text);
  auto id = args->required_string("file");
  if (!id) return reply->reject(id.error().text);
  auto channel = optional_channel(*args, "onProgress");
  if (!channel) return reply->reject(channel.error().text);
  const ServiceOrigin service = ServiceOrigin::built_in();
  if (!url->starts_with(service.prefix()))
    return reply->reject("Ошибка загрузки файла: the address is not on the service");
  auto file = ChosenFiles::session().take(*id);
  if (!file) return reply->reject("Ошибка загрузки файла: no file was chosen under this id");
  std::string token = TokenSlot::instance().read();
  UploadProgressReport progress;
  if (*channel)
    progress = [send, channel = **channel](std::uint64_t sent, std::uint64_t total) {
      send(channel, upload_progress_json(sent, total));
    };
  running_uploads().enter(*id);
  auto upload = upload_chosen_file(
      curl_loop(), ClientPair::process_wide(), UploadSettings{.service = service},
      FileUpload{std::move(*url), token.empty() ? std::nullopt : std::optional(token),
                 std::move(*file)},
      std::move(progress), [reply, id = *id](Result<HttpResult> answer) {
        running_uploads().remove(id);
        if (answer)
          reply->resolve(answer->to_json());
        else
          reply->reject(answer.error().text);
      });
  running_uploads().know(*id, std::move(upload));
}

void cancel_upload(std::string_view args_json, ReplyPtr reply) {
  auto args = CallArgs::parse(args_json, kCancel);
  if (!args) return reply->reject(args.error().text);
  auto id = args->required_string("file");
  if (!id) return reply->reject(id.error().text);
  running_uploads().cancel(*id);
  reply->resolve("null");
}

// Sign-out: the next user can neither upload the files this one chose nor finish their uploads.
void forget_chosen_files(std::string_view, ReplyPtr reply) {
  ChosenFiles::session().forget_all();
  running_uploads().cancel_all();
  reply->resolve("null");
}

}  // namespace

void register_file_upload_commands(CommandTable& table, ChannelSender send) {
  table.add(kUpload, [send](std::string_view args_json, ReplyPtr reply) {
    upload_chosen(send, args_json, std::move(reply));
  });
  table.add(kCancel, &cancel_upload);
  table.add(kForget, &forget_chosen_files);
}

}  // namespace velk::net
