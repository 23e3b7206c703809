/*
 * Replaces the running Linux program with a verified release and starts the new copy.
 * `replace_program_and_restart` unpacks the release, checks that it looks like an executable and
 * writes it into a 0700 temporary file beside the program. It copies the permission bits and
 * renames the file over the program. It then runs the Handover's `let_go` before spawning the new
 * program, and `take_back` if the spawn fails. `current_program` supplies the path and arguments
 * from /proc.
 */
#include "host/update/program_replacement.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "host/core/write_all.h"
#include "host/update/release_archive.h"

extern char** environ;

namespace velk::update {
namespace {

Error system_error(const char* what) {
  return Error{std::string(what) + ": " + std::strerror(errno)};
}

// Accepts an ELF header or a "#!" script line; anything else is refused before the disk is
// touched.
bool looks_like_program(std::string_view bytes) {
  return bytes.starts_with(
             "\x7f"
             "ELF") ||
         bytes.starts_with("#!");
}

// Writes the new program into a private (0700) temporary file in `folder`; returns its path.
Result<std::string> write_temporary(const std::filesystem::path& folder, std::string_view bytes) {
  std::string path = (folder / ".velk-update-XXXXXX").string();
  // mkstemp fills in the X's in place, so `path` holds the real name afterwards; creating the file
  // beside the program keeps the later rename within one file system.
  int fd = ::mkstemp(path.data());
  if (fd < 0) return system_error("could not create the update file");
  bool ok = ::fchmod(fd, S_IRWXU) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
  Result<std::string> written = path;
  if (!ok) written = system_error("could not write the update file");
  // A close failure only replaces the result when writing had succeeded, so the first error is the
  // one reported; on any failure the partial file is removed.
  if (::close(fd) != 0 && ok) written = system_error("could not write the update file");
  if (!written) ::unlink(path.c_str());
  return written;
}

Result<void> start_program(const RunningProgram& program) {
  std::vector<char*> argv;
  for (const auto& argument : program.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  // With no recorded arguments the program path stands in as argv[0]; argv must end with a null
  // pointer either way.
  if (argv.empty()) argv.push_back(const_cast<char*>(program.path.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, program.path.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawn returns its error number instead of setting errno, hence strerror(rc).
  if (rc != 0) return Error{std::string("could not start the new program: ") + std::strerror(rc)};
  return {};
}

}  // namespace

RunningProgram current_program() {
  RunningProgram program;
  std::error_code ignored;
  // On failure the error is ignored and the path stays empty, which replace_program_and_restart
  // reports later.
  program.path = std::filesystem::read_symlink("/proc/self/exe", ignored);
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
  for (std::size_t start = 0; start < all.size();) {
    // A trailing NUL ends the last argument without adding an empty one: "a\0b\0" gives "a" and
    // "b", then start reaches the size and the loop stops.
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    program.arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return program;
}

Result<void> replace_program_and_restart(std::string_view release, const RunningProgram& program,
                                         const Handover& handover) {
  auto unpacked = program_from_release(release, program.path.filename().string());
  if (!unpacked) return unpacked.error();
  std::string_view new_program = *unpacked;
  if (!looks_like_program(new_program)) return Error{"the update is not a program"};
  if (program.path.empty()) return Error{"the running program's file is unknown"};
  struct stat current {};
  if (::stat(program.path.c_str(), &current) != 0) return system_error("cannot read the program");
  auto temporary = write_temporary(program.path.parent_path(), new_program);
  if (!temporary) return temporary.error();
  // Masking with 0755 keeps the old read and execute bits but drops group and other write and any
  // special bits; e.g. st_mode 0100775 becomes 0755.
  if (::chmod(temporary->c_str(), current.st_mode & 0755) != 0 ||
      ::rename(temporary->c_str(), program.path.c_str()) != 0) {
    Error error = system_error("could not replace the program");
    ::unlink(temporary->c_str());
    return error;
  }
  // let_go runs only after the rename succeeded, so every earlier failure leaves the running
  // program and what it owns untouched.
  handover.let_go();
  auto started = start_program(program);
  if (!started) handover.take_back();
  return started;
}

}  // namespace velk::update
