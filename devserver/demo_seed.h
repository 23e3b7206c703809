#pragma once

#include "devserver/service.h"

namespace velk::devserver {

// Fills an empty service with demo users, conversations, messages and media. Runs once: a
// database that holds the demo already is left as it is.
void seed_demo(Service& service);

}  // namespace velk::devserver
