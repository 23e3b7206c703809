#include "host/shell/backend/file_chooser.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "host/net/chosen_files.h"
#include "host/shell/chooser_args.h"
#include "host/shell/gtk/guessed_type.h"
#include "host/shell/gtk/shell_state.h"

namespace velk::shell {
namespace {

// The chooser's filter for what `args` accepts, or null when it accepts every file.
GtkFileFilter* accept_filter(const ChooserArgs& args) {
  if (args.mime_types.empty() && args.patterns.empty()) return nullptr;
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, "Подходящие файлы");
  for (const std::string& type : args.mime_types)
    gtk_file_filter_add_mime_type(filter, type.c_str());
  for (const std::string& pattern : args.patterns)
    gtk_file_filter_add_pattern(filter, pattern.c_str());
  return filter;
}

std::vector<net::PickedPath> picked_paths(GtkFileChooser* chooser) {
  std::vector<net::PickedPath> picked;
  GSList* files = gtk_file_chooser_get_files(chooser);
  for (GSList* item = files; item; item = item->next) {
    g_autofree char* path = g_file_get_path(G_FILE(item->data));
    if (path) picked.push_back({path, mime_type_of_name(path)});
  }
  g_slist_free_full(files, g_object_unref);
  return picked;
}

void on_response(GtkNativeDialog* dialog, int response, gpointer data) {
  std::unique_ptr<ReplyPtr> reply(static_cast<ReplyPtr*>(data));
  std::vector<net::PickedPath> picked;
  if (response == GTK_RESPONSE_ACCEPT) picked = picked_paths(GTK_FILE_CHOOSER(dialog));
  (*reply)->resolve(net::remember_picked(net::ChosenFiles::session(), picked));
  g_object_unref(dialog);
}

GtkWindow* main_window() {
  WebKitWebView* view = shell_state().main_view;
  GtkWidget* top = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  return top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

void choose_files(std::string_view args_json, ReplyPtr reply) {
  auto args = read_chooser_args(args_json);
  if (!args) return reply->reject(args.error().text);
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(args->multiple ? "Выбор файлов" : "Выбор файла", main_window(),
                                  GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), args->multiple);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  if (GtkFileFilter* filter = accept_filter(*args))
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), new ReplyPtr(std::move(reply)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

void add_file_chooser(CommandTable& commands) { commands.add("velk_choose_files", choose_files); }

}  // namespace velk::shell
