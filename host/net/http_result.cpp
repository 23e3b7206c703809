/*
 * Builds an HttpResult from a status and a raw body, and serializes it as JSON.
 */
#include "host/net/http_result.h"

#include <nlohmann/json.hpp>

#include "host/net/utf8_lossy.h"

namespace velk::net {

std::string HttpResult::to_json() const {
  // ordered_json keeps insertion order, so members come out as status, ok, body.
  nlohmann::ordered_json json;
  json["status"] = status;
  json["ok"] = ok;
  json["body"] = body;
  return json.dump();
}

HttpResult make_http_result(int status, const std::string& raw_body) {
  return HttpResult{.status = static_cast<std::uint16_t>(status),
                    .ok = status >= 200 && status <= 299,
                    .body = utf8_lossy(raw_body)};
}

}  // namespace velk::net
