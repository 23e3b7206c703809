// libFuzzer target: a release manifest as the updater's check reads it, picks a download from it
// and hands the whole of it back to the page.
// Input: the bytes of an answer from the release endpoint.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "host/update/release_manifest.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  auto manifest = velk::update::parse_manifest(body);
  if (!manifest) return 0;
  for (const auto& target : {velk::update::Target{"windows-x86_64", "nsis"},
                             velk::update::Target{"linux-x86_64", std::nullopt}})
    (void)velk::update::select_download(*manifest, target);
  nlohmann::json answer = {{"version", manifest->version.to_string()}, {"rawJson", manifest->raw}};
  // What the page receives (one level deeper than the manifest) reads back as the same manifest.
  auto again = nlohmann::json::parse(answer.dump(), nullptr, /*allow_exceptions=*/false);
  require(again["rawJson"] == manifest->raw);
  return 0;
}
