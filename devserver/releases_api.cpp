// Release files: the plain version file, the signed update manifest and the installers, read from
// the releases folder; the download page.
#include <filesystem>
#include <regex>

#include "devserver/api_error.h"
#include "devserver/api_routes.h"
#include "devserver/media_types.h"

namespace velk::devserver {

namespace {

// Names of files that may be served: one plain file name, nothing that climbs out of the folder.
bool safe_name(const std::string& name) {
  // The first character may not be a dot or a dash, no slash is allowed anywhere, and the length
  // is 1 to 201 characters. The separate ".." test also rejects names such as "a..b".
  static const std::regex pattern("^[A-Za-z0-9_][A-Za-z0-9._-]{0,200}$");
  return std::regex_match(name, pattern) && name.find("..") == std::string::npos;
}

std::optional<std::string> release_file(const Service& service, const std::string& name) {
  // Returns none when no releases folder is set, when the name is refused, or when the path is not
  // a regular file, including when that check itself errs.
  if (service.options.releases_dir.empty() || !safe_name(name)) return std::nullopt;
  const auto path = std::filesystem::path(service.options.releases_dir) / name;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path.string();
}

Reply file_reply(const std::string& path, const std::string& name) {
  Reply reply;
  reply.content_type = media_type_for("", name);
  std::error_code error;
  reply.file = FileSlice{path, 0, std::filesystem::file_size(path, error)};
  reply.headers.emplace_back("Cache-Control", "no-cache");
  return reply;
}

Reply version_file(Service& service, Call&) {
  // A messenger-version.json file in the folder wins. Otherwise a record is built from the options
  // and the service's own origin.
  if (auto path = release_file(service, "messenger-version.json")) {
    return file_reply(*path, "messenger-version.json");
  }
  return Reply::json({{"version", service.options.client_version},
                      {"desktopUrl", service.public_origin + "/download"}});
}

Reply manifest(Service& service, Call&) {
  if (auto path = release_file(service, "messenger-latest.json")) {
    return file_reply(*path, "messenger-latest.json");
  }
  Reply none;
  // A 204 with no content type tells the client that there is no manifest.
  none.status = 204;
  none.content_type.clear();
  return none;
}

Reply other_file(Service& service, Call& call) {
  // params[0] is the one segment captured by "{}", already percent-decoded by the router.
  auto path = release_file(service, call.params[0]);
  if (!path) fail(404, "Not found");
  return file_reply(*path, call.params[0]);
}

Reply download_page(Service& service, Call&) {
  Reply page;
  page.content_type = "text/html; charset=utf-8";
  page.body =
      "<!doctype html><meta charset=\"utf-8\"><title>VELK Messenger</title>"
      "<h1>VELK Messenger " +
      service.options.client_version +
      "</h1>"
      "<p><a href=\"/releases/messenger-latest.json\">messenger-latest.json</a></p>";
  return page;
}

}  // namespace

void add_release_routes(Router& router) {
  // These literal paths also match "/releases/{}", and the router prefers the match with fewer
  // captures, so these handlers win. All four routes are self_managed and run without the lock or
  // a transaction.
  router.add("GET", "/releases/messenger-version.json", Guard::self_managed, version_file);
  router.add("GET", "/releases/messenger-latest.json", Guard::self_managed, manifest);
  router.add("GET", "/releases/{}", Guard::self_managed, other_file);
  router.add("GET", "/download", Guard::self_managed, download_page);
}

}  // namespace velk::devserver
