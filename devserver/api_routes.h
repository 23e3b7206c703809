/*
 * Declares one registration function per resource family. Each adds that family's routes to the
 * Router it is given, and admin routes are among them.
 */
#pragma once

#include "devserver/router.h"

namespace velk::devserver {

// Each resource family registers its routes.
void add_conversation_routes(Router& router);
void add_message_routes(Router& router);
void add_message_action_routes(Router& router);
void add_attachment_routes(Router& router);
void add_group_routes(Router& router);
void add_invite_routes(Router& router);
void add_topic_routes(Router& router);
void add_folder_routes(Router& router);
void add_user_routes(Router& router);
void add_device_routes(Router& router);
void add_external_media_routes(Router& router);
void add_release_routes(Router& router);
void add_admin_routes(Router& router);

}  // namespace velk::devserver
