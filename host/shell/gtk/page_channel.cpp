#include "host/shell/backend/main_thread.h"
#include "host/shell/page_scripts.h"
#include "host/shell/backend/page_bridge.h"
#include "host/shell/gtk/shell_state.h"

namespace velk::shell {

ChannelSender page_channel_sender() {
  return [](std::uint32_t channel_id, std::string message_json) {
    post_to_main([channel_id, message = std::move(message_json)] {
      WebKitWebView* view = shell_state().main_view;
      if (!view) return;
      // Passed as arguments, not spliced into the source, so no message can become code.
      GVariantDict arguments;
      g_variant_dict_init(&arguments, nullptr);
      g_variant_dict_insert(&arguments, "id", "u", channel_id);
      g_variant_dict_insert(&arguments, "message", "s", message.c_str());
      std::string_view body = channel_delivery_body();
      webkit_web_view_call_async_javascript_function(
          view, body.data(), static_cast<gssize>(body.size()), g_variant_dict_end(&arguments),
          nullptr, nullptr, nullptr, nullptr, nullptr);
    });
  };
}

}  // namespace velk::shell
