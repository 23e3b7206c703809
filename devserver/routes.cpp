/*
 * Builds the service's complete route table by having each API area register its routes on one
 * Router, which is returned.
 */
#include "devserver/api_routes.h"
#include "devserver/auth.h"

namespace velk::devserver {

Router make_router() {
  Router router;
  add_auth_routes(router);
  add_conversation_routes(router);
  add_message_routes(router);
  add_message_action_routes(router);
  add_attachment_routes(router);
  add_group_routes(router);
  add_invite_routes(router);
  add_topic_routes(router);
  add_folder_routes(router);
  add_user_routes(router);
  add_device_routes(router);
  add_external_media_routes(router);
  add_release_routes(router);
  add_admin_routes(router);
  return router;
}

}  // namespace velk::devserver
