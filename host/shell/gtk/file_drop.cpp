#include "host/shell/backend/file_drop.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "host/net/dropped_files.h"
#include "host/shell/gtk/file_drop.h"
#include "host/shell/gtk/guessed_type.h"

namespace velk::shell {
namespace {

// The local files of the latest drag that brought URIs, until the page claims them. Main thread.
struct DragRecord {
  GdkDragContext* drag = nullptr;  // a reference, so that a later drag is never taken for it
  std::vector<net::PickedPath> files;
  bool dropped = false;  // only a drag let go over the view can be claimed
};

DragRecord& drag_record() {
  static DragRecord record;
  return record;
}

bool is_regular_file(const char* path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// WebKit asks for each kind of data a drag offers, so one drag may bring its URIs and then its
// text: only a new drag without URIs forgets the files of the last one.
void on_drag_data_received(GtkWidget*, GdkDragContext* drag, gint, gint, GtkSelectionData* data,
                           guint, guint, gpointer) {
  DragRecord& record = drag_record();
  g_auto(GStrv) uris = data ? gtk_selection_data_get_uris(data) : nullptr;
  if (!uris && drag == record.drag) return;
  g_set_object(&record.drag, drag);
  record.files = uris ? local_files_of_uris(uris) : std::vector<net::PickedPath>{};
  record.dropped = false;
}

gboolean on_drag_drop(GtkWidget*, GdkDragContext* drag, gint, gint, guint, gpointer) {
  DragRecord& record = drag_record();
  if (drag == record.drag) record.dropped = true;
  return FALSE;  // WebKit's own handler finishes the drop
}

void claim_dropped_files(std::string_view args_json, ReplyPtr reply) {
  auto page = net::read_claim_args(args_json, "velk_claim_dropped_files");
  if (!page) return reply->reject(page.error().text);
  DragRecord& record = drag_record();
  std::string answer =
      net::claim_dropped(net::ChosenFiles::session(),
                         record.dropped ? record.files : std::vector<net::PickedPath>{}, *page);
  record.files.clear();
  record.dropped = false;
  g_clear_object(&record.drag);
  reply->resolve(std::move(answer));
}

struct PasteClaim {
  std::vector<net::PageFile> page;
  ReplyPtr reply;
};

void on_clipboard_uris(GtkClipboard*, gchar** uris, gpointer data) {
  std::unique_ptr<PasteClaim> claim(static_cast<PasteClaim*>(data));
  claim->reply->resolve(
      net::claim_dropped(net::ChosenFiles::session(), local_files_of_uris(uris), claim->page));
}

void claim_pasted_files(std::string_view args_json, ReplyPtr reply) {
  auto page = net::read_claim_args(args_json, "velk_claim_pasted_files");
  if (!page) return reply->reject(page.error().text);
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_request_uris(clipboard, on_clipboard_uris,
                             new PasteClaim{std::move(*page), std::move(reply)});
}

}  // namespace

std::vector<net::PickedPath> local_files_of_uris(const char* const* uris) {
  std::vector<net::PickedPath> files;
  for (const char* const* uri = uris; uri && *uri; ++uri) {
    g_autofree char* host = nullptr;
    g_autofree char* path = g_filename_from_uri(*uri, &host, nullptr);
    if (!path || (host && *host) || !is_regular_file(path)) continue;
    files.push_back({path, mime_type_of_name(path)});
  }
  return files;
}

void watch_file_drops(WebKitWebView* view) {
  // WebKit's own handlers are connected after (g_signal_connect_after) and still run: these only
  // look, so the page gets its drag events as before.
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
}

void add_file_drop(CommandTable& commands) {
  commands.add("velk_claim_dropped_files", claim_dropped_files);
  commands.add("velk_claim_pasted_files", claim_pasted_files);
}

}  // namespace velk::shell
