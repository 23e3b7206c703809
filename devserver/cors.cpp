/*
 * Builds CORS answer headers for origins matched exactly against the configured list; an empty or
 * unlisted origin gets no headers at all. Preflight answers extend the same base with the allowed
 * methods, the allowed request headers and a 600-second cache time.
 */
#include "devserver/cors.h"

#include <algorithm>

namespace velk::devserver {

namespace {

bool allowed(const Options& options, const std::string& origin) {
  return !origin.empty() && std::find(options.cors_origins.begin(), options.cors_origins.end(),
                                      origin) != options.cors_origins.end();
}

}  // namespace

HeaderList cors_headers(const Options& options, const std::string& origin) {
  if (!allowed(options, origin)) return {};
  return {{"Access-Control-Allow-Origin", origin},
          {"Vary", "Origin"},
          {"Access-Control-Expose-Headers", "Content-Range, Accept-Ranges, Content-Length"}};
}

HeaderList preflight_headers(const Options& options, const std::string& origin) {
  HeaderList headers = cors_headers(options, origin);
  // A disallowed origin's preflight gets no headers, not even the method list.
  if (headers.empty()) return headers;
  headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, PATCH, DELETE, OPTIONS");
  headers.emplace_back("Access-Control-Allow-Headers",
                       "Authorization, Content-Type, Accept, Range");
  headers.emplace_back("Access-Control-Max-Age", "600");
  return headers;
}

}  // namespace velk::devserver
