#include "host/net/upload_call.h"

#include <charconv>

namespace velk::net {
namespace {

std::optional<std::uint64_t> parse_count(const std::string& text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

const std::string* param(const UploadCall& call, const char* name) {
  auto found = call.params.find(name);
  return found == call.params.end() ? nullptr : &found->second;
}

Error bad_call(const std::string& why) {
  return Error{"invalid args for command `velk_upload_file`: " + why};
}

}  // namespace

bool is_app_call(const UploadCall& call, std::string_view secret) {
  return call.method == "POST" && call.secret && *call.secret == secret && call.from_app_page;
}

Result<AcceptedUpload> accept_upload_call(const UploadCall& call, std::string_view secret,
                                          const ServiceOrigin& service, std::string token) {
  if (!is_app_call(call, secret)) return Error{kUploadRefusal};
  for (const char* name : {"url", "filename", "mime_type", "size"})
    if (!param(call, name)) return bad_call(std::string("missing field `") + name + "`");
  const std::string& url = *param(call, "url");
  if (!url.starts_with(service.prefix()))
    return Error{"Ошибка загрузки файла: the address is not on the service"};
  auto size = parse_count(*param(call, "size"));
  if (!size) return bad_call("invalid value for field `size`");
  AcceptedUpload accepted{
      .upload = {url, token.empty() ? std::nullopt : std::optional(std::move(token)),
                 *param(call, "filename"), *param(call, "mime_type")},
      .size = *size,
      .progress_channel = std::nullopt,
  };
  if (const std::string* progress = param(call, "progress")) {
    auto channel = parse_count(*progress);
    if (!channel || *channel == 0 || *channel > UINT32_MAX)
      return bad_call("invalid value for field `progress`");
    accepted.progress_channel = static_cast<std::uint32_t>(*channel);
  }
  return accepted;
}

std::optional<std::uint64_t> piece_offset(const UploadCall& call) {
  const std::string* offset = param(call, "offset");
  return offset ? parse_count(*offset) : std::nullopt;
}

std::string upload_progress_json(std::uint64_t sent, std::uint64_t total) {
  return R"({"sent":)" + std::to_string(sent) + R"(,"total":)" + std::to_string(total) + "}";
}

}  // namespace velk::net
