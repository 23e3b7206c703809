#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/result.h"

namespace velk::url {

// A parsed URL record, as the URL standard of the web defines it. Text fields are already
// percent-encoded; `host` is the serialised host.
struct Url {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  std::vector<std::string> path;           // segments, when the path is not opaque
  std::optional<std::string> opaque_path;  // set for "mailto:x"-like URLs
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool is_special() const;
  bool has_opaque_path() const { return opaque_path.has_value(); }

  // The serialisation and the getters of the standard's URL API.
  std::string href() const;
  std::string origin() const;
  std::string protocol() const { return scheme + ":"; }
  std::string host_and_port() const;
  std::string hostname() const { return host.value_or(""); }
  std::string port_text() const { return port ? std::to_string(*port) : ""; }
  std::string pathname() const;
  std::string search() const;
  std::string hash() const;
};

// Parses `input` against an optional base URL. The error text is the failure reason
// ("relative URL without a base", "invalid domain character", ...).
Result<Url> parse(std::string_view input, const Url* base = nullptr);

}  // namespace velk::url
