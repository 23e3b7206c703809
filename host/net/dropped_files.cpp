#include "host/net/dropped_files.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "host/bridge/call_args.h"

namespace velk::net {
namespace {

Result<PageFile> read_page_file(const CallArgs& call, const nlohmann::json& item) {
  if (!item.is_object()) return Error{call.invalid("files", invalid_type(item, "a map"))};
  FieldReader fields(item);
  auto name = fields.required_string("name");
  if (!name) return Error{call.invalid("files", name.error().text)};
  auto size = fields.required("size");
  if (!size) return Error{call.invalid("files", size.error().text)};
  if (!(*size)->is_number_unsigned())
    return Error{call.invalid("files", invalid_type(**size, "u64"))};
  return PageFile{*name, (*size)->get<std::uint64_t>()};
}

// The size of a recorded file now, or nullopt when it is gone or no regular file.
std::optional<std::uint64_t> size_now(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

}  // namespace

Result<std::vector<PageFile>> read_claim_args(std::string_view args_json,
                                              std::string_view command) {
  auto call = CallArgs::parse(args_json, command);
  if (!call) return call.error();
  auto files = call->object().find("files");
  if (files == call->object().end()) return Error{call->invalid("files", missing_field("files"))};
  if (!files->is_array()) return Error{call->invalid("files", invalid_type(*files, "a sequence"))};
  std::vector<PageFile> page;
  for (const nlohmann::json& item : *files) {
    auto file = read_page_file(*call, item);
    if (!file) return file.error();
    page.push_back(std::move(*file));
  }
  return page;
}

std::vector<std::optional<std::size_t>> match_dropped(const std::vector<PickedPath>& recorded,
                                                      const std::vector<PageFile>& page) {
  std::vector<std::optional<std::uint64_t>> sizes;
  std::vector<std::string> names;
  for (const PickedPath& one : recorded) {
    sizes.push_back(size_now(one.path));
    names.push_back(chosen_file_of(one).name);
  }
  std::vector<bool> taken(recorded.size(), false);
  std::vector<std::optional<std::size_t>> matches;
  for (const PageFile& file : page) {
    std::optional<std::size_t> match;
    for (std::size_t i = 0; i < recorded.size() && !match; ++i)
      if (!taken[i] && sizes[i] == file.size && names[i] == file.name) match = i;
    if (match) taken[*match] = true;
    matches.push_back(match);
  }
  return matches;
}

std::string claim_dropped(ChosenFiles& files, const std::vector<PickedPath>& recorded,
                          const std::vector<PageFile>& page) {
  nlohmann::json ids = nlohmann::json::array();
  for (const auto& match : match_dropped(recorded, page)) {
    if (match)
      ids.push_back(files.remember(chosen_file_of(recorded[*match])));
    else
      ids.push_back(nullptr);
  }
  nlohmann::json more = page.empty() ? nlohmann::json::parse(remember_picked(files, recorded))
                                     : nlohmann::json::array();
  return nlohmann::json{{"files", std::move(ids)}, {"more", std::move(more)}}.dump();
}

}  // namespace velk::net
