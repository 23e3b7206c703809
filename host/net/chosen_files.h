#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk::net {

// A file the user picked in the host's file chooser, or dropped onto the window or pasted (see
// dropped_files.h). The page knows it only by an opaque id.
struct ChosenFile {
  std::filesystem::path path;
  std::string name;       // the path's last part as UTF-8, what the form part calls the file
  std::string mime_type;  // what the form part says the file is
};

// The files the user has chosen and the page has not uploaded yet, by id. Only the most recent
// `capacity` are kept. Safe from any thread.
class ChosenFiles {
 public:
  explicit ChosenFiles(std::size_t capacity = 256) : capacity_(capacity) {}

  // The one the commands share for the whole run.
  static ChosenFiles& session();

  // Keeps `file` under a new random id and answers the id.
  std::string remember(ChosenFile file);
  // The file of `id`, which is forgotten: each choice is uploaded at most once.
  std::optional<ChosenFile> take(std::string_view id);
  // Forgets every choice, as when the user signs out.
  void forget_all();

 private:
  struct Entry {
    std::string id;
    ChosenFile file;
  };
  std::size_t capacity_;
  std::mutex mutex_;
  std::deque<Entry> entries_;  // oldest first
};

// A path the chooser answered, with the media type the desktop gives its name.
struct PickedPath {
  std::filesystem::path path;
  std::string mime_type;
};

// The file `picked` names as the page's upload sends it: the path's last part as UTF-8 (invalid
// bytes become U+FFFD) and the media type, "application/octet-stream" when empty.
ChosenFile chosen_file_of(const PickedPath& picked);

// Remembers each picked path that is a regular file and answers the page's list, in order:
// [{"id", "name", "size", "mime_type"}]. Names are made valid UTF-8 (invalid bytes become U+FFFD);
// an empty type becomes "application/octet-stream". No path reaches the answer.
std::string remember_picked(ChosenFiles& files, const std::vector<PickedPath>& picked);

}  // namespace velk::net
