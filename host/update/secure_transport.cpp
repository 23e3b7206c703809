#include "host/update/secure_transport.h"

#include <boost/asio/ip/address_v4.hpp>

#include "host/url/url.h"

namespace velk::update {
namespace {

// `host` is the parser's serialised host: an IPv4 address is always four decimal parts, an IPv6
// address is bracketed in its shortest form, and a domain is lower case. A domain never looks
// like four decimal parts (the parser reads those as an address), so the address test is exact.
bool is_loopback(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  boost::system::error_code not_an_address;
  auto address = boost::asio::ip::make_address_v4(host, not_an_address);
  return !not_an_address && (address.to_uint() >> 24) == 127;
}

}  // namespace

Result<std::string> check_secure_transport(std::string_view url) {
  auto parsed = url::parse(url);
  if (!parsed) {
    return Error{"invalid update URL `" + std::string(url) + "`: " + parsed.error().text};
  }
  if (parsed->scheme == "https" || (parsed->scheme == "http" && is_loopback(parsed->hostname()))) {
    return parsed->href();
  }
  return Error{"the update URL `" + parsed->href() + "` does not use https"};
}

}  // namespace velk::update
