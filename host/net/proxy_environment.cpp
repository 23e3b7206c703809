#include "host/net/proxy_environment.h"

#include <strings.h>

#include <cstdlib>

namespace velk::net {
namespace {

std::string read_variable(const char* lower, const char* upper) {
  for (const char* name : {lower, upper}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

}  // namespace

ProxyEnvironment ProxyEnvironment::from_process() {
  return ProxyEnvironment{
      .all_proxy = read_variable("all_proxy", "ALL_PROXY"),
      .http_proxy = read_variable("http_proxy", "HTTP_PROXY"),
      .https_proxy = read_variable("https_proxy", "HTTPS_PROXY"),
      .no_proxy = read_variable("no_proxy", "NO_PROXY"),
  };
}

const std::string& ProxyEnvironment::proxy_for(const std::string& url) const {
  const std::string& by_scheme = strncasecmp(url.c_str(), "https:", 6) == 0  ? https_proxy
                                 : strncasecmp(url.c_str(), "http:", 5) == 0 ? http_proxy
                                                                             : all_proxy;
  return by_scheme.empty() ? all_proxy : by_scheme;
}

}  // namespace velk::net
