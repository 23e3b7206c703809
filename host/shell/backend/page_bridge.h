#pragma once

#include "host/bridge/page_channel.h"

namespace velk::shell {

// Channel messages for the main window's page, delivered on the main thread in order.
ChannelSender page_channel_sender();

}  // namespace velk::shell
