#pragma once

#include <string>

namespace velk::net {

// The proxy variables of the environment, read once. Lower case wins over upper case, as curl and
// most tools read them; unlike curl alone, upper-case HTTP_PROXY is honoured too.
struct ProxyEnvironment {
  std::string all_proxy;
  std::string http_proxy;
  std::string https_proxy;
  std::string no_proxy;

  static ProxyEnvironment from_process();

  // The proxy for a request to `url` ("" for none), by the URL's scheme.
  const std::string& proxy_for(const std::string& url) const;
};

}  // namespace velk::net
