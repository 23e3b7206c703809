// Shows which request headers the webview sends for each kind of load of a loopback address, as
// the media proxy sees them. An app-scheme page (registered as the program registers its own)
// loads images, media, a frame, fetch() and XHR from the recorder at PORT, the host starts a
// download of it, then the page navigates to the recorder, whose own page fetches from itself
// and moves on to a sandboxed page. Run by bench/proxy_request_headers, which prints the table.
//
//   velk-bench-fetch-metadata PORT
#include <webkit2/webkit2.h>

#include <string>

namespace {

std::string app_page;
std::string download_address;

void serve_app_page(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream =
      g_memory_input_stream_new_from_data(app_page.data(), app_page.size(), nullptr);
  webkit_uri_scheme_request_finish(request, stream, app_page.size(), "text/html");
  g_object_unref(stream);
}

void cancel_download(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination",
                   G_CALLBACK(+[](WebKitDownload* d, char*, gpointer) -> gboolean {
                     webkit_download_cancel(d);
                     return TRUE;
                   }),
                   nullptr);
}

gboolean quit(gpointer) {
  gtk_main_quit();
  return FALSE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::string uri = webkit_web_view_get_uri(view);
  if (uri.starts_with("velk:")) webkit_web_view_download_uri(view, download_address.c_str());
  if (uri.find("/sandboxed") != std::string::npos) g_timeout_add_seconds(1, quit, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  gtk_init(&argc, &argv);
  std::string r = std::string("http://127.0.0.1:") + argv[1];
  download_address = r + "/file?load=webkit_web_view_download_uri";
  app_page =
      "<html><body>"
      "<img src='" +
      r +
      "/image?load=img'>"
      "<img crossorigin='anonymous' src='" +
      r +
      "/image?load=img-crossorigin'>"
      "<video preload='auto' src='" +
      r +
      "/media?load=video'></video>"
      "<audio preload='auto' src='" +
      r +
      "/media?load=audio'></audio>"
      "<iframe src='" +
      r +
      "/file?load=iframe'></iframe>"
      "<script>"
      "fetch('" +
      r +
      "/file?load=fetch').catch(() => {});"
      "fetch('" +
      r +
      "/file?load=fetch-no-cors', {mode: 'no-cors'}).catch(() => {});"
      "const x = new XMLHttpRequest(); x.open('GET', '" +
      r +
      "/file?load=xhr'); x.send();"
      "const v = document.querySelector('video');"
      "v.addEventListener('loadedmetadata', () => { v.currentTime = v.duration - 5; });"
      "setTimeout(() => { location.href = '" +
      r +
      "/page?load=navigation'; }, 3000);"
      "</script></body></html>";
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "velk", serve_app_page, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "velk");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "velk");
  g_signal_connect(context, "download-started", G_CALLBACK(cancel_download), nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  // The host's download once the app page is in; the end a second after the sandboxed page.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "velk://localhost/");
  g_timeout_add_seconds(60, quit, nullptr);
  gtk_main();
}
