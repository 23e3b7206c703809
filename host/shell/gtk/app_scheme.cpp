#include "host/shell/gtk/app_scheme.h"

#include "host/shell/gtk/scheme_response.h"
#include "host/shell/gtk/upload_endpoint.h"

namespace velk::shell {
namespace {

void serve_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& assets = *static_cast<const AssetTable*>(user_data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path && std::string_view(path) == kUploadPath) return serve_upload(request);
  auto asset = assets.serve(path ? path : "");
  if (!asset) {
    GError* error =
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, asset.error().text.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  finish_with_bytes(request, 200, asset->mime_type, std::move(asset->bytes));
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, const AssetTable& assets) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, serve_request,
                                         const_cast<AssetTable*>(&assets), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace velk::shell
