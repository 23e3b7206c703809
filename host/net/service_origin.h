#pragma once

#include <string>

namespace velk::net {

// The service's origin ("scheme://host[:port]", no trailing slash) and the values derived from it
// that requests to the service carry.
struct ServiceOrigin {
  std::string origin;

  // The origin the program was built for.
  static ServiceOrigin built_in();

  std::string origin_header() const { return "Origin: " + origin; }
  std::string referer_header() const { return "Referer: " + origin + "/communication"; }
  // Addresses that begin with these bytes are on the service.
  std::string prefix() const { return origin + "/"; }
};

}  // namespace velk::net
