#include "host/shell/opener_rules.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace velk::shell {
namespace {

constexpr std::array<std::string_view, 4> kOpenableSchemes{"http", "https", "mailto", "tel"};

bool is_scheme_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> url_scheme(std::string_view url) {
  auto colon = url.find(':');
  bool has_scheme = colon != std::string_view::npos && colon > 0 &&
                    std::isalpha(static_cast<unsigned char>(url[0])) &&
                    std::all_of(url.begin(), url.begin() + colon, is_scheme_char);
  if (!has_scheme) return std::nullopt;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

Result<std::string> check_openable_url(std::string_view url) {
  auto scheme = url_scheme(url);
  if (!scheme) return Error{"not allowed to open a URL without a scheme"};
  if (std::find(kOpenableSchemes.begin(), kOpenableSchemes.end(), *scheme) ==
      kOpenableSchemes.end())
    return Error{"not allowed to open a URL with the scheme `" + *scheme + "`"};
  return std::string(url);
}

}  // namespace velk::shell
