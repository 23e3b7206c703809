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
// the desktop's notification service, one notification per conversation, each replacing the one
// before; `sound` asks for the short sound of an incoming message. A click raises the main window
// and sends {conversationId} to the page channel `onClick`. Rejects when the desktop shows no
// notification.
// Adds `velk_close_notification` {conversationId}: takes the conversation's notification off the
// screen (the conversation is open), also one whose showing is still on its way.
void add_desktop_notifications(CommandTable& commands, NotificationSource source,
                               ChannelSender send);

// Adds `velk_set_unread_count` {count}: the main window's title reads "(count) " before
// `window_title` while messages are unread, and launchers that show counts show it on the
// program's entry `app_id`.
void add_unread_count(CommandTable& commands, std::string app_id, std::string window_title);

}  // namespace velk::shell
