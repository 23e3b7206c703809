#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/result.h"
#include "host/net/chosen_files.h"

namespace velk::net {

// A file the page's drop or paste event holds, as the page sees it.
struct PageFile {
  std::string name;
  std::uint64_t size = 0;
};

// Reads the arguments of a claim command (velk_claim_dropped_files and the like):
// {files: [{name: string, size: integer}]}.
Result<std::vector<PageFile>> read_claim_args(std::string_view args_json, std::string_view command);

// For each page file, the index of the recorded file of the same name (the path's last part, as
// the page's upload would name it) and the same size on disk now, or nullopt. Each recorded file
// goes to at most one page file, the first that fits, so files of one name from two folders pair
// up in the order of the drag. A recorded file that is gone or is no regular file fits none.
std::vector<std::optional<std::size_t>> match_dropped(const std::vector<PickedPath>& recorded,
                                                      const std::vector<PageFile>& page);

// Remembers each match in `files` as if chosen in the file chooser and answers
// {"files": [per page file in order, its id or null], "more": [...]}. When the page's event held
// no file at all, "more" lists every recorded file as remember_picked does: WebKitGTK 2.50 keeps
// the local files of a drop or paste from the page, which sees only that URIs came.
std::string claim_dropped(ChosenFiles& files, const std::vector<PickedPath>& recorded,
                          const std::vector<PageFile>& page);

}  // namespace velk::net
