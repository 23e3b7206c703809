// Uploading attachments into a conversation and serving their bytes to its members.
#include <filesystem>
#include <fstream>

#include "devserver/access.h"
#include "devserver/api_error.h"
#include "devserver/api_routes.h"
#include "devserver/byte_range.h"
#include "devserver/clock.h"
#include "devserver/credentials.h"
#include "devserver/json_body.h"
#include "devserver/media_types.h"
#include "devserver/multipart.h"
#include "devserver/records.h"
#include "devserver/url_text.h"

namespace velk::devserver {

namespace {

// Longer names are refused with 400 rather than cut short; the limit counts bytes, so a name
// written in multibyte characters reaches it sooner.
constexpr size_t kMaxFilenameBytes = 255;
// A partial answer carries at most this much; the client asks again from where it ended.
constexpr std::uint64_t kMaxPartBytes = 16ull * 1024 * 1024;

// Removes a just-written file unless its upload went through.
class FileGuard {
 public:
  explicit FileGuard(std::filesystem::path path) : path_(std::move(path)) {}
  // Runs on every way out of upload, including a fail() throw or a DatabaseError from the insert,
  // so a stored file never outlives a failed request; a removal error is ignored because the
  // request is already answering with its own error.
  ~FileGuard() {
    if (!kept_) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

// A failed open or write leaves the stream in a failed state, so the single check after close
// reports either one as a 500.
void write_file(const std::filesystem::path& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) fail(500, "Could not store the file");
}

// Membership and the send_media right are checked before the body is parsed. The file is written
// before its row is inserted, so a row never names a file that was not stored.
Reply upload(Service& service, Call& call) {
  const auto access =
      require_member(service.db, parse_id(call.params[0], "Conversation"), call.user_id);
  require_right(access, Right::send_media);
  auto part = find_file_part(call.body, call.header("content-type"));
  if (!part) fail(400, "Expected a multipart form with a file part");
  // The comparison is strict, so a file of exactly upload_limit bytes is accepted.
  if (part->data.size() > service.options.upload_limit) {
    fail(413, "File is larger than the upload limit of " +
                  std::to_string(service.options.upload_limit) + " bytes");
  }
  // An empty uploaded name becomes "file"; otherwise the name is stored as sent, and only its
  // length is checked.
  std::string filename = part->filename.empty() ? "file" : part->filename;
  if (filename.size() > kMaxFilenameBytes) fail(400, "File name is too long");
  const std::string media_type = media_type_for(part->content_type, filename);
  // The file on disk is named by 16 random bytes as 32 hex digits, so nothing the client sends
  // becomes part of the path.
  const std::string storage_name = random_hex(16);
  const auto path = std::filesystem::path(service.attachments_dir) / storage_name;
  FileGuard guard(path);
  write_file(path, part->data);
  service.db
      .prepare(
          "INSERT INTO attachments (conversation_id, uploader_id, filename, media_type, size, "
          "storage_name, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
      .bind(1, access.id)
      .bind(2, call.user_id)
      .bind(3, filename)
      .bind(4, media_type)
      .bind(5, static_cast<std::int64_t>(part->data.size()))
      .bind(6, storage_name)
      .bind(7, now_iso())
      .run();
  // This is read straight after the insert, since any later insert on the connection would replace
  // it.
  const std::int64_t id = service.db.last_insert_id();
  // Keeping the file only after the row exists means a throw at any earlier step removes it.
  guard.keep();
  return Reply::json({{"id", std::to_string(id)},
                      {"filename", filename},
                      {"media_type", media_type},
                      {"size", part->data.size()},
                      {"url", attachment_url(id)},
                      {"no_download", false}},
                     201);
}

// The buffer is sized to length up front. A short read sets the stream's fail state and answers
// 500, rather than sending zero padding.
std::string read_slice(const std::string& path, std::uint64_t offset, std::uint64_t length) {
  std::ifstream in(path, std::ios::binary);
  std::string data(length, '\0');
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(data.data(), static_cast<std::streamsize>(length));
  if (!in) fail(500, "Could not read the file");
  return data;
}

Reply content(Service& service, Call& call) {
  const std::int64_t id = parse_id(call.params[0], "Attachment");
  auto select = service.db.prepare(
      "SELECT conversation_id, filename, media_type, storage_name FROM attachments WHERE id = ?1");
  select.bind(1, id);
  // An unknown id answers 404 before any membership check.
  if (!select.step()) fail(404, "Attachment not found");
  require_member(service.db, select.integer(0), call.user_id);
  const std::string path =
      (std::filesystem::path(service.attachments_dir) / select.text(3)).string();
  std::error_code error;
  // The size of the file on disk, not the stored size column, bounds every range.
  const std::uint64_t size = std::filesystem::file_size(path, error);
  if (error) fail(404, "Attachment content is gone");

  Reply reply;
  reply.content_type = select.text(2);
  reply.headers = {
      {"Accept-Ranges", "bytes"},
      {"Cache-Control", "private, max-age=3600"},
      {"X-Content-Type-Options", "nosniff"},
      {"Content-Disposition", "inline; filename*=UTF-8''" + percent_encode(select.text(1))}};
  // For example, with size 1000, "bytes=900-" gives first 900 and last 999.
  const RangeRequest range = parse_range(call.header("range"), size);
  if (range.kind == RangeRequest::unsatisfiable) {
    Reply refused = Reply::error(416, "Requested range not satisfiable");
    refused.headers = {{"Content-Range", "bytes */" + std::to_string(size)},
                       {"Accept-Ranges", "bytes"}};
    return refused;
  }
  if (range.kind == RangeRequest::whole) {
    // A whole answer is handed over as a file region instead of being read into memory here.
    reply.file = FileSlice{path, 0, size};
    return reply;
  }
  // This caps a part at kMaxPartBytes. For example, "bytes=0-" on a 40 MiB file gives last =
  // 16777215, so the answer is 206 with 16777216 bytes and the client asks again from 16777216.
  const std::uint64_t last = std::min(range.last, range.first + kMaxPartBytes - 1);
  reply.status = 206;
  reply.body = read_slice(path, range.first, last - range.first + 1);
  reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                  std::to_string(last) + "/" +
                                                  std::to_string(size));
  return reply;
}

}  // namespace

void add_attachment_routes(Router& router) {
  router.add("POST", "/v2/comm/v1/conversations/{}/attachments", Guard::user, upload);
  router.add("GET", "/v2/comm/v1/attachments/{}", Guard::user, content);
}

}  // namespace velk::devserver
