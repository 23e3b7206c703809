#include "host/shell/chooser_args.h"

#include <sstream>

#include "host/bridge/call_args.h"

namespace velk::shell {
namespace {

constexpr const char* kCommand = "velk_choose_files";

void add_accepted(ChooserArgs& args, const std::string& accept) {
  std::istringstream items(accept);
  for (std::string item; std::getline(items, item, ',');) {
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    if (item.starts_with('.'))
      args.patterns.push_back("*" + item);
    else if (item.find('/') != std::string::npos)
      args.mime_types.push_back(item);
  }
}

}  // namespace

Result<ChooserArgs> read_chooser_args(std::string_view args_json) {
  auto call = CallArgs::parse(args_json, kCommand);
  if (!call) return call.error();
  ChooserArgs args;
  const auto& object = call->object();
  if (auto multiple = object.find("multiple"); multiple != object.end() && !multiple->is_null()) {
    if (!multiple->is_boolean())
      return Error{call->invalid("multiple", invalid_type(*multiple, "a boolean"))};
    args.multiple = multiple->get<bool>();
  }
  if (auto accept = object.find("accept"); accept != object.end() && !accept->is_null()) {
    if (!accept->is_string())
      return Error{call->invalid("accept", invalid_type(*accept, "a string"))};
    add_accepted(args, accept->get<std::string>());
  }
  return args;
}

}  // namespace velk::shell
