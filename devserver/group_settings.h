#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "devserver/database.h"

namespace velk::devserver {

// Applies the settings present in the body (title, description, visibility, join_mode,
// history_policy, comments_enabled, topics_enabled, default_permissions); 400 for a bad value.
void apply_group_settings(Database& db, std::int64_t conversation_id, const nlohmann::json& body);

}  // namespace velk::devserver
