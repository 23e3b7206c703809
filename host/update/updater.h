#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/result.h"
#include "host/update/http_get.h"
#include "host/update/install_kind.h"
#include "host/update/release_manifest.h"
#include "host/update/resource_table.h"

namespace velk::update {

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;  // base64 of the minisign public key file
  std::string current_version;
  Target target;
  // How this copy was installed; asked once, when first needed. Unset: self-contained.
  std::function<InstallKind()> install_kind;
  // Per attempt of a manifest fetch (a system and a direct one): a server that never answers
  // ends the check within some 15 seconds.
  std::chrono::milliseconds manifest_timeout{7000};
};

inline constexpr char kPackageManaged[] =
    "this installation is updated by the system's package manager";

// Hands verified bytes over to installation. On success it does not return in the real program
// (the process ends).
using Installer = std::function<Result<void>(std::string_view verified_bytes)>;

// Receives the progress events of one download, as JSON messages.
using ProgressSink = std::function<void(const nlohmann::json& event)>;

// Checks the release manifest, downloads, verifies and installs updates, keeping pending
// updates and downloaded bytes behind handles. Safe to call from several threads.
class Updater {
 public:
  Updater(UpdaterConfig config, HttpGet get, Installer install);

  // The update metadata, or null when there is no newer release. `packageManaged` says that the
  // system's package manager, not this updater, installs it.
  Result<nlohmann::json> check();
  // Downloads and verifies the update `rid`; returns the handle of the downloaded bytes.
  Result<std::uint32_t> download(std::uint32_t rid, const ProgressSink& progress);
  Result<void> install(std::uint32_t update_rid, std::uint32_t bytes_rid);
  Result<void> download_and_install(std::uint32_t rid, const ProgressSink& progress);
  Result<void> close(std::uint32_t rid);

 private:
  Result<nlohmann::json> check_endpoint(const std::string& endpoint);
  Result<std::string> fetch_verified(const PendingUpdate& update, const ProgressSink& progress);
  Result<PendingUpdate> pending_update(std::uint32_t rid) const;
  Result<SemanticVersion> running_version() const;
  bool package_managed();
  Result<void> refuse_if_package_managed();
  Result<void> verify(const PendingUpdate& update, std::string_view bytes) const;
  Result<void> install_verified(const PendingUpdate& update, std::string_view bytes);

  UpdaterConfig config_;
  HttpGet get_;
  Installer install_;
  ResourceTable resources_;
  std::once_flag install_kind_known_;
  InstallKind install_kind_ = InstallKind::self_contained;
};

}  // namespace velk::update
