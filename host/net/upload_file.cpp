#include "host/net/upload_file.h"

#include <memory>

#include "host/bridge/call_args.h"
#include "host/core/unicode_trim.h"
#include "host/net/answer_fetch.h"
#include "host/net/multipart_form.h"

namespace velk::net {
namespace {

Result<std::string> read_byte_list(const nlohmann::json& value) {
  if (!value.is_array()) return Error{invalid_type(value, "a sequence")};
  std::string bytes;
  bytes.reserve(value.size());
  for (const auto& element : value) {
    if (element.is_number_unsigned() && element.get<std::uint64_t>() <= 255) {
      bytes.push_back(static_cast<char>(element.get<std::uint64_t>()));
    } else if (element.is_number_integer()) {
      return Error{"invalid value: integer `" + element.dump() + "`, expected u8"};
    } else {
      return Error{invalid_type(element, "u8")};
    }
  }
  return bytes;
}

OutgoingRequest build_request(const UploadSettings& settings, const UploadArgs& args) {
  std::string boundary = new_form_boundary();
  OutgoingRequest request{
      .method = "POST",
      .url = args.url,
      .headers = {settings.service.origin_header(), settings.service.referer_header(),
                  "Content-Type: multipart/form-data; boundary=" + boundary},
      .body = single_file_form(boundary, args.filename, args.mime_type, args.bytes),
      .timeout = settings.attempt_timeout,
  };
  if (args.token) {
    std::string token = trim_unicode_whitespace(*args.token);
    if (!token.empty()) request.headers.push_back("Authorization: Bearer " + token);
  }
  return request;
}

}  // namespace

Result<UploadArgs> decode_upload_args(std::string_view args_json) {
  auto call = CallArgs::parse(args_json, "velk_upload_file");
  if (!call) return call.error();
  auto record = call->required_object("args");
  if (!record) return record.error();
  FieldReader fields(**record);
  auto invalid = [&](const Error& error) { return Error{call->invalid("args", error.text)}; };
  auto url = fields.required_string("url");
  if (!url) return invalid(url.error());
  auto token = fields.optional_string("token");
  if (!token) return invalid(token.error());
  auto filename = fields.required_string("filename");
  if (!filename) return invalid(filename.error());
  auto mime_type = fields.required_string("mime_type");
  if (!mime_type) return invalid(mime_type.error());
  auto list = fields.required("bytes");
  if (!list) return invalid(list.error());
  auto bytes = read_byte_list(**list);
  if (!bytes) return invalid(bytes.error());
  return UploadArgs{std::move(*url), std::move(*token), std::move(*filename), std::move(*mime_type),
                    std::move(*bytes)};
}

void upload_file(CurlLoop& loop, ClientPair clients, const UploadSettings& settings,
                 UploadArgs args, std::function<void(Result<HttpResult>)> done) {
  auto shared_args = std::make_shared<const UploadArgs>(std::move(args));
  auto build = [settings, shared_args] { return build_request(settings, *shared_args); };
  fetch_answer(loop, std::move(clients), std::move(build),
               [done = std::move(done)](AnswerOutcome outcome) {
                 if (auto* result = std::get_if<HttpResult>(&outcome))
                   return done(std::move(*result));
                 if (auto* failure = std::get_if<Unanswered>(&outcome))
                   return done(Error{"Ошибка загрузки файла: " + failure->direct_failure});
                 done(Error{"Ошибка чтения ответа: " + std::get<ReadFailed>(outcome).description});
               });
}

}  // namespace velk::net
