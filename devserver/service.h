#pragma once

#include <string>

#include "devserver/database.h"
#include "devserver/event_hub.h"
#include "devserver/fault_injector.h"
#include "devserver/options.h"

namespace velk::devserver {

// The state every handler works on: settings, the database, the event stream's connections and
// the pending test faults.
struct Service {
  Service(Options opts, const std::string& database_path, std::string attachment_dir)
      : options(std::move(opts)), db(database_path), attachments_dir(std::move(attachment_dir)) {}

  Options options;
  Database db;
  EventHub hub;
  FaultInjector faults;
  std::string attachments_dir;
  std::string public_origin;  // http://127.0.0.1:PORT once listening; used in invitation links
};

}  // namespace velk::devserver
