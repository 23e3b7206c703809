#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace velk::net {

// A file being received into a folder. The bytes go to a hidden temporary file beside the final
// one, so a partly written file never carries the final name; commit() gives it the first free
// name of "name", "name (1)", "name (2)"... without ever replacing an existing file. Until it
// is committed, destroying it removes the temporary file.
//
// Not thread-safe: one owner at a time.
class PartialFile {
 public:
  // Creates `folder` when missing and an empty temporary file in it. `name` must already be a
  // safe file name (safe_file_name). Errors are the system's description.
  static Result<PartialFile> create(const std::filesystem::path& folder, std::string name);

  PartialFile(PartialFile&& other) noexcept;
  PartialFile& operator=(PartialFile&&) = delete;
  PartialFile(const PartialFile&) = delete;
  ~PartialFile();

  Result<void> write(std::string_view bytes);
  // Closes the file and moves it to its final name; returns that path. On failure the
  // temporary file is removed.
  Result<std::filesystem::path> commit();
  // Removes the temporary file now.
  void discard();

  const std::filesystem::path& temporary_path() const { return temporary_; }

 private:
  PartialFile(std::filesystem::path folder, std::string name, std::filesystem::path temporary,
              int fd)
      : folder_(std::move(folder)),
        name_(std::move(name)),
        temporary_(std::move(temporary)),
        fd_(fd) {}
  Result<std::filesystem::path> move_to_free_name();

  std::filesystem::path folder_;
  std::string name_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool settled_ = false;
};

}  // namespace velk::net
