/*
 * Receives a file into a hidden temporary file beside its destination, then renames it to the
 * first free numbered name without replacing anything. create picks an unused temporary name with
 * an exclusive open, write appends through the open descriptor, and commit closes the file and
 * moves it. settled_ records whether the temporary file no longer needs removing; discard and the
 * destructor both check it.
 */
#include "host/net/partial_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "host/core/write_all.h"
#include "host/net/safe_file_name.h"

namespace velk::net {
namespace {

namespace fs = std::filesystem;

// Numbered names tried before giving up on a folder full of namesakes.
constexpr int kMaxNumber = 9999;
constexpr int kTemporaryNameTries = 100;

Error system_error(int code) { return Error{std::strerror(code)}; }

std::string random_suffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  // sizeof kLetters counts the terminating NUL, so the last index of the 36 letters is sizeof
  // minus 2.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(8, ' ');
  for (char& c : suffix) c = kLetters[pick(random)];
  return suffix;
}

// Renames without replacing: EEXIST when `to` is taken. Where the file system cannot rename
// exclusively, the name is first claimed with an exclusive create and then renamed over.
int rename_exclusively(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only EINVAL and ENOSYS, which mean the call or flag is unsupported, fall back to
  // claim-and-rename; any other failure, EEXIST included, is returned as it is.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (claim < 0) return errno;
  ::close(claim);
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  int error = errno;
  ::unlink(to.c_str());
  return error;
}

}  // namespace

Result<PartialFile> PartialFile::create(const fs::path& folder, std::string name) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return Error{error.message()};
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    fs::path temporary = folder / ("." + name + "." + random_suffix() + ".part");
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return PartialFile(folder, std::move(name), std::move(temporary), fd);
    if (errno != EEXIST) return system_error(errno);
  }
  return system_error(EEXIST);
}

PartialFile::PartialFile(PartialFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      settled_(std::exchange(other.settled_, true)) {}

PartialFile::~PartialFile() { discard(); }

Result<void> PartialFile::write(std::string_view bytes) {
  if (fd_ < 0 || !write_all(fd_, bytes)) return system_error(fd_ < 0 ? EBADF : errno);
  return {};
}

Result<fs::path> PartialFile::commit() {
  int closed = ::close(std::exchange(fd_, -1));
  if (closed != 0) {
    int error = errno;
    discard();
    return system_error(error);
  }
  auto final_path = move_to_free_name();
  // settled_ is set after either outcome: on success the file has its final name and must not be
  // unlinked, and on failure discard has already removed it.
  if (!final_path) discard();
  settled_ = true;
  return final_path;
}

Result<fs::path> PartialFile::move_to_free_name() {
  for (int n = 0; n <= kMaxNumber; ++n) {
    fs::path candidate = folder_ / numbered_file_name(name_, n);
    int error = rename_exclusively(temporary_, candidate);
    if (error == 0) return candidate;
    if (error != EEXIST) return system_error(error);
  }
  return system_error(EEXIST);
}

void PartialFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (settled_) return;
  settled_ = true;
  ::unlink(temporary_.c_str());
}

}  // namespace velk::net
