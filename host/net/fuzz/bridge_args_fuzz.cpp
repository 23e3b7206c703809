// libFuzzer target: the page's call arguments, read by the shared decoder and by the upload's own
// decoder, which reads the byte list apart from the parser.
// Input: argument text as a page might send it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/bridge/call_args.h"
#include "host/net/upload_args.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The byte list of args.bytes as the shared decoder's tree holds it.
std::string bytes_in_tree(const nlohmann::json& object) {
  std::string bytes;
  for (const auto& element : object.at("args").at("bytes"))
    bytes.push_back(static_cast<char>(element.get<int>()));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto call = velk::CallArgs::parse(text, "velk_fetch");
  if (call) {
    if (auto record = call->required_object("args")) {
      velk::FieldReader fields(**record);
      (void)fields.required_string("method");
      (void)fields.optional_string("token");
    }
    require(!call->object().dump().empty());
  }
  auto upload = velk::net::decode_upload_args(text);
  if (upload) {
    // Whatever the upload's decoder takes, the shared decoder takes too, with the same bytes.
    require(call.ok());
    require(bytes_in_tree(call->object()) == upload->bytes);
  }
  return 0;
}
