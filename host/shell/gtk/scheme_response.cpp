#include "host/shell/gtk/scheme_response.h"

#include <libsoup/soup.h>

namespace velk::shell {

void finish_with_bytes(WebKitURISchemeRequest* request, int status, const std::string& mime_type,
                       std::string bytes) {
  auto size = static_cast<gint64>(bytes.size());
  auto* bytes_owner = new std::string(std::move(bytes));
  GBytes* body = g_bytes_new_with_free_func(
      bytes_owner->data(), bytes_owner->size(),
      [](gpointer p) { delete static_cast<std::string*>(p); }, bytes_owner);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_content_type(response, mime_type.c_str());
  // The page's fetch() sees only headers given here, not the content type set above.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", mime_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

}  // namespace velk::shell
