#pragma once

#include <glib.h>

#include <chrono>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "host/bridge/command_table.h"
#include "host/shell/backend/file_drop.h"

namespace velk::shell::testing {

// Runs the claim command `name` (a drop's or a paste's) for the files the page passes, with the
// GTK loop running meanwhile: the answer's JSON text, or "rejected: " and the error's text.
inline std::string claim_files(const char* name, const nlohmann::json& page_files) {
  struct Answer : velk::Reply {
    std::promise<std::string> settled;
    void resolve(std::string json) override { settled.set_value(json); }
    void reject(std::string text) override { settled.set_value("rejected: " + text); }
  };
  CommandTable commands;
  add_file_drop(commands);
  auto answer = std::make_shared<Answer>();
  auto settled = answer->settled.get_future();
  (*commands.find(name))(nlohmann::json{{"files", page_files}}.dump(), answer);
  while (settled.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
    g_main_context_iteration(nullptr, FALSE);
  return settled.get();
}

}  // namespace velk::shell::testing
