#pragma once

#include <string>

#include "host/bridge/command_table.h"
#include "host/bridge/page_channel.h"

namespace velk::shell {

// Who the notifications come from: the app id names the desktop entry (and the icon), the name is
// shown by servers that show one.
struct NotificationSource {
  std::string app_id;
  std::string app_name;
};

// Adds `velk_notify` {conversationId, title, body, sound, onClick}: shows a new message through
// the desktop's notification service (org.freedesktop.Notifications on the session bus), one
// notification per conversation, each replacing the one before; `sound` asks the server for the
// short sound of an incoming message. A click raises the main window and sends {conversationId}
// to the page channel `onClick`. Rejects when the desktop shows no notification.
// Adds `velk_close_notification` {conversationId}: takes the conversation's notification off the
// screen (the conversation is open), also one whose showing is still on its way.
void add_desktop_notifications(CommandTable& commands, NotificationSource source,
                               ChannelSender send);

}  // namespace velk::shell
