#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/result.h"

namespace velk::devserver {

// How costly password hashing is. Interactive is the service's setting; tests use the minimum.
enum class PasswordCost { interactive, minimum };

// Everything the stand-in service is told at start. The command line is its only source.
struct Options {
  std::uint16_t port = 8787;
  std::string data_dir;       // empty: in-memory database, temporary attachment folder
  std::string database_path;  // empty: <data_dir>/velk.sqlite3, or :memory: without data_dir
  bool seed_demo = false;
  std::string demo_password = "demo";
  std::string admin_token;   // empty: no admin API
  std::string releases_dir;  // empty: built-in version file, no manifest
  std::string client_version = "0.1.0";
  std::uint64_t upload_limit = 50ull * 1024 * 1024;
  std::vector<std::string> cors_origins = {"velk://localhost"};
  PasswordCost password_cost = PasswordCost::interactive;
  int threads = 4;
};

// Reads the command line (argv[0] excluded). `demo_password_env` is VELK_DEMO_PASSWORD or null.
Result<Options> parse_options(const std::vector<std::string>& args, const char* demo_password_env);

}  // namespace velk::devserver
