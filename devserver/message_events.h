#pragma once

#include <vector>

#include "devserver/call.h"
#include "devserver/service.h"

namespace velk::devserver {

// Sends each event to every connection of every member, with `is_own` as that member sees it.
void publish_message_events(Service& service, const std::vector<MessageEvent>& events);

}  // namespace velk::devserver
