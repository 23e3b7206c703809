#include "host/update/updater.h"

#include "host/update/minisign_signature.h"
#include "host/update/release_comment.h"
#include "host/update/secure_transport.h"

namespace velk::update {
namespace {

using nlohmann::json;

json metadata(std::uint32_t rid, const std::string& current_version,
              const ReleaseManifest& manifest, bool package_managed) {
  json out = {{"rid", rid},
              {"currentVersion", current_version},
              {"version", manifest.version.to_string()},
              {"rawJson", manifest.raw},
              {"packageManaged", package_managed}};
  if (manifest.pub_date) out["date"] = *manifest.pub_date;
  if (manifest.notes) out["body"] = *manifest.notes;
  return out;
}

Error invalid_handle(std::uint32_t rid) {
  return Error{"resource id " + std::to_string(rid) + " is invalid"};
}

}  // namespace

Updater::Updater(UpdaterConfig config, HttpGet get, Installer install)
    : config_(std::move(config)), get_(std::move(get)), install_(std::move(install)) {}

Result<json> Updater::check() {
  for (const auto& endpoint : config_.endpoints) {
    auto result = check_endpoint(endpoint);
    // An endpoint that cannot be reached or answers an error status gives way to the next one.
    if (result || result.error().text != kInvalidReleaseJson) return result;
  }
  return Error{kInvalidReleaseJson};
}

Result<json> Updater::check_endpoint(const std::string& endpoint) {
  auto url = check_secure_transport(endpoint);
  if (!url) return url.error();
  auto response =
      get_(HttpGetRequest{*url, "application/json", nullptr, nullptr, config_.manifest_timeout});
  if (!response) return Error{kInvalidReleaseJson};
  if (response->status == 204) return json(nullptr);
  if (response->status < 200 || response->status > 299) return Error{kInvalidReleaseJson};
  auto manifest = parse_manifest(response->body);
  if (!manifest) return manifest.error();
  auto current = running_version();
  if (!current) return current.error();
  if (!(manifest->version > *current)) return json(nullptr);
  auto download = select_download(*manifest, config_.target);
  if (!download) return download.error();
  std::uint32_t rid = resources_.add(PendingUpdate{manifest->version, std::move(*download)});
  return metadata(rid, config_.current_version, *manifest, package_managed());
}

bool Updater::package_managed() {
  std::call_once(install_kind_known_, [this] {
    if (config_.install_kind) install_kind_ = config_.install_kind();
  });
  return install_kind_ == InstallKind::package_managed;
}

// A package-managed install never replaces its own program, nor downloads what it cannot use.
Result<void> Updater::refuse_if_package_managed() {
  if (package_managed()) return Error{kPackageManaged};
  return {};
}

Result<PendingUpdate> Updater::pending_update(std::uint32_t rid) const {
  auto resource = resources_.find(rid);
  if (!resource || !std::holds_alternative<PendingUpdate>(*resource)) return invalid_handle(rid);
  return std::get<PendingUpdate>(*resource);
}

Result<std::string> Updater::fetch_verified(const PendingUpdate& update,
                                            const ProgressSink& progress) {
  auto url = check_secure_transport(update.download.url);
  if (!url) return url.error();
  HttpGetRequest request{*url, "application/octet-stream", nullptr, nullptr};
  if (progress) {
    request.on_start = [&progress](std::optional<std::uint64_t> length) {
      progress({{"event", "Started"},
                {"data", {{"contentLength", length ? json(*length) : json(nullptr)}}}});
    };
    request.on_chunk = [&progress](std::size_t length) {
      progress({{"event", "Progress"}, {"data", {{"chunkLength", length}}}});
    };
  }
  auto response = get_(request);
  if (!response) return response.error();
  if (response->status < 200 || response->status > 299) {
    return Error{"Download request failed with status: " + std::to_string(response->status)};
  }
  if (progress) progress({{"event", "Finished"}});
  auto verified = verify(update, response->body);
  if (!verified) return verified.error();
  return std::move(response->body);
}

Result<SemanticVersion> Updater::running_version() const {
  auto current = parse_version(config_.current_version);
  if (!current) return Error{"invalid current version: " + current.error().text};
  return current;
}

// The bytes must carry a valid signature of the built-in key whose trusted comment names the
// announced version for this target, and that version must be newer than the running one.
Result<void> Updater::verify(const PendingUpdate& update, std::string_view bytes) const {
  auto key = minisign::decode_public_key(config_.pubkey);
  if (!key) return key.error();
  auto trusted_comment = minisign::verify_base64(bytes, update.download.signature, *key);
  if (!trusted_comment) return trusted_comment.error();
  auto running = running_version();
  if (!running) return running.error();
  return check_release_comment(*trusted_comment,
                               ExpectedRelease{update.version, config_.target.name, *running});
}

Result<void> Updater::install_verified(const PendingUpdate& update, std::string_view bytes) {
  if (auto allowed = refuse_if_package_managed(); !allowed) return allowed;
  // Verified again right before installing: the bytes may have waited behind a handle.
  auto verified = verify(update, bytes);
  if (!verified) return verified;
  return install_(bytes);
}

Result<std::uint32_t> Updater::download(std::uint32_t rid, const ProgressSink& progress) {
  auto update = pending_update(rid);
  if (!update) return update.error();
  if (auto allowed = refuse_if_package_managed(); !allowed) return allowed.error();
  auto bytes = fetch_verified(*update, progress);
  if (!bytes) return bytes.error();
  return resources_.add(DownloadedBytes{std::move(*bytes)});
}

Result<void> Updater::install(std::uint32_t update_rid, std::uint32_t bytes_rid) {
  auto update = pending_update(update_rid);
  if (!update) return update.error();
  auto resource = resources_.find(bytes_rid);
  if (!resource || !std::holds_alternative<DownloadedBytes>(*resource)) {
    return invalid_handle(bytes_rid);
  }
  return install_verified(*update, std::get<DownloadedBytes>(*resource).bytes);
}

Result<void> Updater::download_and_install(std::uint32_t rid, const ProgressSink& progress) {
  auto update = pending_update(rid);
  if (!update) return update.error();
  if (auto allowed = refuse_if_package_managed(); !allowed) return allowed;
  auto bytes = fetch_verified(*update, progress);
  if (!bytes) return bytes.error();
  return install_verified(*update, *bytes);
}

Result<void> Updater::close(std::uint32_t rid) {
  if (!resources_.close(rid)) return invalid_handle(rid);
  return {};
}

}  // namespace velk::update
