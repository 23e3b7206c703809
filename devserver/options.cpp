/*
 * Turns the argument list into Options. A fixed table maps each valued flag to a setter that
 * stores the value and reports whether it is acceptable. parse_options walks the list, consumes
 * one value after each such flag and stops at the first problem.
 */
#include "devserver/options.h"

#include <charconv>
#include <functional>
#include <map>

namespace velk::devserver {

namespace {

template <typename Number>
bool parse_number(const std::string& text, Number& out) {
  const char* end = text.data() + text.size();
  // from_chars must consume the whole text, so "8080x" fails. "70000" is out of range for the
  // uint16_t port and fails, and a leading '-' fails for these unsigned fields.
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

using Setter = std::function<bool(Options&, const std::string&)>;

const std::map<std::string, Setter>& valued_flags() {
  // Each setter assigns before it checks, so a rejected value may already be stored. --seed sets
  // seed_demo even when the value is not "demo". --cors-origin appends to the built-in origin
  // rather than replacing it.
  static const std::map<std::string, Setter> flags = {
      {"--port", [](Options& o, const std::string& v) { return parse_number(v, o.port); }},
      {"--data", [](Options& o, const std::string& v) { return (o.data_dir = v, !v.empty()); }},
      {"--data-dir", [](Options& o, const std::string& v) { return (o.data_dir = v, !v.empty()); }},
      {"--db", [](Options& o, const std::string& v) { return (o.database_path = v, !v.empty()); }},
      {"--seed",
       [](Options& o, const std::string& v) { return (o.seed_demo = true, v == "demo"); }},
      {"--demo-password",
       [](Options& o, const std::string& v) { return (o.demo_password = v, !v.empty()); }},
      {"--admin-token",
       [](Options& o, const std::string& v) { return (o.admin_token = v, !v.empty()); }},
      {"--releases",
       [](Options& o, const std::string& v) { return (o.releases_dir = v, !v.empty()); }},
      {"--releases-dir",
       [](Options& o, const std::string& v) { return (o.releases_dir = v, !v.empty()); }},
      {"--client-version",
       [](Options& o, const std::string& v) { return (o.client_version = v, !v.empty()); }},
      {"--upload-limit",
       [](Options& o, const std::string& v) { return parse_number(v, o.upload_limit); }},
      {"--cors-origin",
       [](Options& o, const std::string& v) { return (o.cors_origins.push_back(v), !v.empty()); }},
  };
  return flags;
}

}  // namespace

Result<Options> parse_options(const std::vector<std::string>& args, const char* demo_password_env) {
  Options options;
  // This is read before the flags, so --demo-password on the command line overrides the
  // environment value.
  if (demo_password_env && *demo_password_env) options.demo_password = demo_password_env;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--demo") {
      options.seed_demo = true;
      continue;
    }
    auto it = valued_flags().find(flag);
    if (it == valued_flags().end()) return Error{"unknown option " + flag};
    if (i + 1 >= args.size()) return Error{"option " + flag + " needs a value"};
    // The pre-increment consumes the value, so the loop resumes at the next flag.
    if (!it->second(options, args[++i])) {
      return Error{"invalid value for " + flag + ": " + args[i]};
    }
  }
  return options;
}

}  // namespace velk::devserver
