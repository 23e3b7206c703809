/*
 * Extracts the program from a Linux release, which may be the program itself, a ustar archive, or
 * a gzip-compressed one. `program_from_release` sniffs the format and `gunzip` inflates into
 * memory. `regular_files` walks the 512-byte tar headers into name and content views, and
 * `program_from_tar` picks the file by base name. Content views point into the tar bytes, so they
 * are copied out before those bytes go away.
 */
#include "host/update/release_archive.h"

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace velk::update {
namespace {

constexpr std::size_t kBlock = 512;

bool is_gzip(std::string_view bytes) { return bytes.starts_with("\x1f\x8b"); }
bool is_tar(std::string_view bytes) {
  // "ustar" at offset 257 is the POSIX tar header magic; input shorter than one block is never
  // treated as tar.
  return bytes.size() >= kBlock && bytes.substr(257, 5) == "ustar";
}

Result<std::string> gunzip(std::string_view bytes) {
  z_stream stream{};
  // 16 plus MAX_WBITS makes zlib expect a gzip wrapper rather than a raw zlib stream.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return Error{"cannot unpack the update"};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char chunk[64 * 1024];
  int rc = Z_OK;
  while (rc == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    rc = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - stream.avail_out);
    // Z_BUF_ERROR with no input left means the stream was cut short; leaving the loop lets the
    // Z_STREAM_END check below report it as damaged. Inflation stops at the end of the first gzip
    // stream.
    if (rc == Z_BUF_ERROR && stream.avail_in == 0) break;
  }
  inflateEnd(&stream);
  if (rc != Z_STREAM_END) return Error{"the update archive is damaged"};
  return out;
}

std::string_view field(std::string_view header, std::size_t offset, std::size_t length) {
  std::string_view value = header.substr(offset, length);
  // Tar fields are fixed-width and NUL-padded; the view ends at the first NUL or at the field's
  // width.
  return value.substr(0, value.find('\0'));
}

std::optional<std::uint64_t> octal(std::string_view text) {
  std::uint64_t value = 0;
  bool any = false;
  for (char c : text) {
    if (c == ' ') continue;
    // Spaces anywhere are skipped; e.g. "00000001750" gives 1000. Text with no digits yields
    // nullopt.
    if (c < '0' || c > '7') return std::nullopt;
    value = value * 8 + static_cast<std::uint64_t>(c - '0');
    any = true;
  }
  return any ? std::optional(value) : std::nullopt;
}

std::string_view base_name(std::string_view path) {
  while (path.ends_with('/')) path.remove_suffix(1);
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

struct TarFile {
  std::string name;
  std::string_view content;
};

Result<std::vector<TarFile>> regular_files(std::string_view tar) {
  std::vector<TarFile> files;
  std::string long_name;
  for (std::size_t at = 0; at + kBlock <= tar.size();) {
    std::string_view header = tar.substr(at, kBlock);
    if (header.find_first_not_of('\0') == std::string_view::npos) break;  // end of archive
    auto size = octal(field(header, 124, 12));
    // The size may not reach past the end of the input; the subtraction cannot underflow because
    // the loop condition keeps at plus one block within the size.
    if (!size || *size > tar.size() - at - kBlock) return Error{"the update archive is damaged"};
    std::string_view content = tar.substr(at + kBlock, *size);
    char type = header[156];
    // An 'L' entry holds the long name for the next entry; that entry then ignores its own name
    // and prefix fields, and the name is cleared after use.
    if (type == 'L') {
      long_name = std::string(content.substr(0, content.find('\0')));
    } else {
      std::string name = long_name.empty() ? std::string(field(header, 0, 100)) : long_name;
      if (long_name.empty() && !field(header, 345, 155).empty()) {
        name = std::string(field(header, 345, 155)) + "/" + name;
      }
      // Only regular files are kept; directories, links and other types are skipped but still
      // stepped over.
      if (type == '0' || type == '\0') files.push_back({name, content});
      long_name.clear();
    }
    // Content is padded to whole blocks: a 1000-byte file occupies 1024 bytes, so the next header
    // lies 1536 bytes on.
    at += kBlock + (*size + kBlock - 1) / kBlock * kBlock;
  }
  return files;
}

Result<std::string> program_from_tar(std::string_view tar, std::string_view program_name) {
  auto files = regular_files(tar);
  if (!files) return files.error();
  for (const auto& file : *files) {
    if (base_name(file.name) == program_name) return std::string(file.content);
  }
  // Without a name match, an archive with exactly one regular file is taken as holding the
  // program.
  if (files->size() == 1) return std::string(files->front().content);
  return Error{"the update archive does not hold the program"};
}

}  // namespace

Result<std::string> program_from_release(std::string_view bytes, std::string_view program_name) {
  if (is_gzip(bytes)) {
    auto tar = gunzip(bytes);
    if (!tar) return tar.error();
    if (!is_tar(*tar)) return Error{"the update archive is not a tar archive"};
    return program_from_tar(*tar, program_name);
  }
  if (is_tar(bytes)) return program_from_tar(bytes, program_name);
  // Neither gzip nor tar: the bytes are taken as the program itself, and the caller checks whether
  // they look like one.
  return std::string(bytes);
}

}  // namespace velk::update
