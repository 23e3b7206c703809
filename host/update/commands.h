#pragma once

#include <memory>

#include "host/bridge/command_table.h"
#include "host/bridge/page_channel.h"
#include "host/update/program_replacement.h"
#include "host/update/updater.h"

namespace velk::update {

// Adds the updater operations (`plugin:updater|check`, `download`, `install`,
// `download_and_install`) and `plugin:resources|close`, configured with the built-in endpoint,
// verification key and version. Installing replaces the running program, lets go of what
// `handover` names, starts the new program and ends the process.
void register_commands(velk::CommandTable& table, velk::ChannelSender send, Handover handover);

// The same operations over a given updater (tests use their own configuration and installer).
void register_commands(velk::CommandTable& table, velk::ChannelSender send,
                       std::shared_ptr<Updater> updater);

}  // namespace velk::update
