#pragma once

#include "devserver/database.h"

namespace velk::devserver {

// Creates every table that is missing. Safe to run on an existing database.
void create_schema(Database& db);

}  // namespace velk::devserver
