#include "host/update/secure_transport.h"

#include "host/url/url.h"

namespace velk::update {
namespace {

bool is_loopback(const std::string& host) {
  return host == "localhost" || host == "[::1]" || host.starts_with("127.");
}

}  // namespace

std::optional<std::string> check_secure_transport(std::string_view url) {
  auto parsed = url::parse(url);
  if (!parsed) return "invalid update URL `" + std::string(url) + "`: " + parsed.error().text;
  if (parsed->scheme == "https") return std::nullopt;
  if (parsed->scheme == "http" && is_loopback(parsed->hostname())) return std::nullopt;
  return "the update URL `" + parsed->href() + "` does not use https";
}

}  // namespace velk::update
