/*
 * Reads the proxy variables once from the environment and picks a proxy for a URL by its scheme.
 */
#include "host/net/proxy_environment.h"

#include <cstdlib>

#include "host/core/ascii_case.h"

namespace velk::net {
namespace {

std::string read_variable(const char* lower, const char* upper) {
  for (const char* name : {lower, upper}) {
    const char* value = std::getenv(name);
    // An empty lower-case variable does not hide a set upper-case one; when both are empty the
    // result is "".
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
  const std::string& by_scheme = starts_with_ignoring_case(url, "https:")  ? https_proxy
                                 : starts_with_ignoring_case(url, "http:") ? http_proxy
                                                                           : all_proxy;
  // A scheme with no proxy of its own falls back to all_proxy, so an https URL with only ALL_PROXY
  // set uses ALL_PROXY.
  return by_scheme.empty() ? all_proxy : by_scheme;
}

}  // namespace velk::net
