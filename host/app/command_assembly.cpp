#include "host/app/command_assembly.h"

#include "host/app/app_config.h"
#include "host/app/host_commands.h"
#include "host/shell/backend/app_windows.h"
#include "host/shell/backend/file_chooser.h"
#include "host/shell/backend/file_drop.h"
#include "host/shell/backend/instance.h"
#include "host/shell/backend/notifications.h"
#include "host/shell/backend/opener.h"
#include "host/shell/backend/page_bridge.h"
#include "host/shell/backend/storage.h"

// The other host libraries join the table as they become part of the build.
#if defined(VELK_HAS_NET)
#include "host/net/commands.h"
#include "host/net/download_command.h"
#include "host/net/file_upload_command.h"
#endif
#if defined(VELK_HAS_UPDATE)
#include "host/update/commands.h"
#endif
#if defined(VELK_HAS_VIDEO)
#include "host/video/commands.h"
#endif
#if defined(VELK_HAS_CREDENTIALS)
#include "host/shell/credentials/commands.h"
#endif
#if defined(VELK_HAS_CACHE)
#include "host/cache/commands.h"
#endif

namespace velk::app {

void spawn_media_proxy() {
#if defined(VELK_HAS_NET)
  velk::net::spawn_media_proxy(shell::user_data_folder(kApplicationId) / "media-proxy-port");
#endif
}

void open_credential_store() {
#if defined(VELK_HAS_CREDENTIALS)
  velk::credentials::open_store_in_background();
#endif
}

#if defined(VELK_HAS_CACHE)
// In the user's data folder, beside the webview's own data.
std::filesystem::path conversation_cache_file() {
  return shell::user_data_folder(kApplicationId) / "conversation-cache.db";
}
#endif

CommandTable assemble_commands() {
  CommandTable commands;
  add_shared_state_commands(commands);
  shell::add_url_opener(commands);
  shell::add_download_folder_opener(commands);
  shell::add_desktop_notifications(commands, {kApplicationId, kProductName},
                                   shell::page_channel_sender());
  shell::add_unread_count(commands, kApplicationId, kProductName);
  shell::add_media_cache_clearing(commands);
#if defined(VELK_HAS_NET)
  velk::net::register_commands(commands);
  velk::net::register_download_command(commands, shell::page_channel_sender(),
                                       &shell::download_folder);
  // The chooser's files are read and sent by the network commands, so it comes with them.
  velk::net::register_file_upload_commands(commands, shell::page_channel_sender());
  shell::add_file_chooser(commands);
  shell::add_file_drop(commands);
#endif
#if defined(VELK_HAS_UPDATE)
  velk::update::register_commands(
      commands, shell::page_channel_sender(),
      {shell::instance_name_releaser(), shell::instance_name_reclaimer()});
#endif
#if defined(VELK_HAS_VIDEO)
  velk::video::register_commands(commands, shell::video_window_opener());
#endif
#if defined(VELK_HAS_CREDENTIALS)
  velk::credentials::register_commands(commands);
#endif
#if defined(VELK_HAS_CACHE)
  velk::cache::register_commands(commands, conversation_cache_file());
#endif
  return commands;
}

}  // namespace velk::app
