// The files of a drag onto the webview or on the clipboard: which URIs count as the user's local
// files, and how a real drag-data-received emission on the view and a real clipboard become what
// the page can claim.
#include "host/shell/gtk/file_drop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/shell/gtk/tests/claim_files.h"

namespace velk::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class Scratch {
 public:
  Scratch() : path_(fs::temp_directory_path() / ("velk-drag-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_ / "dir");
  }
  ~Scratch() { fs::remove_all(path_); }

  fs::path write(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name, std::ios::binary) << content;
    return path_ / name;
  }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

std::string uri_of(const fs::path& path) {
  g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  return uri;
}

std::vector<const char*> null_terminated(const std::vector<std::string>& texts) {
  std::vector<const char*> pointers;
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  pointers.push_back(nullptr);
  return pointers;
}

TEST(DraggedUris, OnlyLocalRegularFilesCount) {
  Scratch scratch;
  fs::path spaced = scratch.write("a b.txt", "abc");
  fs::path video = scratch.write("clip.mp4", "12345");
  const std::string plain = (scratch / "clip.mp4").string();
  const std::vector<std::string> uris = {
      uri_of(spaced),                   // kept, the escape decoded
      "file://otherhost" + plain,       // another machine's file
      "file://localhost" + plain,       // a host part, even this one
      "https://example.com/clip.mp4",   // not a file
      "clip.mp4",                       // relative
      plain,                            // a bare path is no URI
      uri_of(scratch / "missing.txt"),  // gone
      uri_of(scratch / "dir"),          // a folder
      uri_of(video),                    // kept
  };
  auto files = local_files_of_uris(null_terminated(uris).data());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path, spaced);
  EXPECT_EQ(files[0].mime_type, "text/plain");
  EXPECT_EQ(files[1].path, video);
  EXPECT_EQ(files[1].mime_type, "video/mp4");
  EXPECT_TRUE(local_files_of_uris(nullptr).empty());
}

std::string claim(const json& page_files, const char* name = "velk_claim_dropped_files") {
  return testing::claim_files(name, page_files);
}

// Makes this process own `selection` with `uris` as a list of URIs and "text" as text.
GtkClipboard* offer(GdkAtom selection, const std::vector<std::string>& uris) {
  static std::vector<std::string> offered;
  offered = uris;
  GtkClipboard* clipboard = gtk_clipboard_get(selection);
  // Text first, so that without URIs it is the only target.
  GtkTargetEntry entries[] = {{const_cast<char*>("text/plain"), 0, 1},
                              {const_cast<char*>("text/uri-list"), 0, 0}};
  gtk_clipboard_set_with_data(
      clipboard, entries, uris.empty() ? 1 : 2,
      [](GtkClipboard*, GtkSelectionData* data, guint info, gpointer) {
        if (info == 0)
          gtk_selection_data_set_uris(data, const_cast<char**>(null_terminated(offered).data()));
        else
          gtk_selection_data_set_text(data, "text", -1);
      },
      nullptr, nullptr);
  return clipboard;
}

// Selection data as a drop brings it. GTK 3 has no public constructor for it; the same process's
// clipboard hands out a real one.
GtkSelectionData* selection_of(const std::vector<std::string>& uris, const char* target) {
  GtkClipboard* clipboard = offer(gdk_atom_intern_static_string("VELK_TEST_DRAG"), uris);
  return gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern(target, FALSE));
}

class DragOntoView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }

  DragOntoView() {
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
    window_ = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
    watch_file_drops(view_);
  }
  ~DragOntoView() override {
    gtk_widget_destroy(window_);
    g_object_unref(view_);
    for (GdkDragContext* drag : drags_) g_object_unref(drag);
  }

  GdkDragContext* new_drag() {
    drags_.push_back(GDK_DRAG_CONTEXT(g_object_new(GDK_TYPE_DRAG_CONTEXT, nullptr)));
    return drags_.back();
  }

  // Emits drag-data-received on the view as GTK does when the data of `drag` arrives.
  void receive(GdkDragContext* drag, const std::vector<std::string>& uris,
               const char* target = "text/uri-list") {
    GtkSelectionData* data = selection_of(uris, target);
    ASSERT_NE(data, nullptr);
    g_signal_emit_by_name(view_, "drag-data-received", drag, 10, 10, data, 0u, 0u);
    gtk_selection_data_free(data);
  }

  // Emits drag-drop on the view as GTK does when `drag` is let go over it. WebKit's handler,
  // which would finish this made-up drag with the desktop, is kept out.
  void drop(GdkDragContext* drag) {
    gulong stop = g_signal_connect(view_, "drag-drop", G_CALLBACK(stop_drag_drop), nullptr);
    gboolean handled = FALSE;
    g_signal_emit_by_name(view_, "drag-drop", drag, 10, 10, 0u, &handled);
    g_signal_handler_disconnect(view_, stop);
  }

  static gboolean stop_drag_drop(GtkWidget* view, GdkDragContext*, gint, gint, guint, gpointer) {
    g_signal_stop_emission_by_name(view, "drag-drop");
    return TRUE;
  }

  WebKitWebView* view_;
  GtkWidget* window_;
  std::vector<GdkDragContext*> drags_;
};

TEST_F(DragOntoView, OurHandlersOnlyLookAndTheEmissionGoesOn) {
  Scratch scratch;
  fs::path clip = scratch.write("clip.mp4", "12345");
  // WebKit connects its handlers after the others, as this one.
  int reached_end = 0;
  g_signal_connect_after(
      view_, "drag-data-received",
      G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint,
                     gpointer count) { ++*static_cast<int*>(count); }),
      &reached_end);
  receive(new_drag(), {uri_of(clip)});
  EXPECT_EQ(reached_end, 1);

  // Connected after ours and before WebKit's (kept out: it would finish this made-up drag).
  gboolean handled = FALSE;
  gulong counting = g_signal_connect(
      view_, "drag-drop",
      G_CALLBACK(+[](GtkWidget* view, GdkDragContext*, gint, gint, guint, gpointer count) {
        ++*static_cast<int*>(count);
        g_signal_stop_emission_by_name(view, "drag-drop");
        return TRUE;
      }),
      &reached_end);
  g_signal_emit_by_name(view_, "drag-drop", new_drag(), 10, 10, 0u, &handled);
  g_signal_handler_disconnect(view_, counting);
  EXPECT_EQ(reached_end, 2) << "ours let the drop go on";
}

TEST_F(DragOntoView, ThePageClaimsTheFilesOfTheDropOnce) {
  Scratch scratch;
  fs::path clip = scratch.write("clip.mp4", "12345");
  fs::path note = scratch.write("note.txt", "hi");
  const json page = {{{"name", "clip.mp4"}, {"size", 5}},
                     {{"name", "shot.png"}, {"size", 9}},
                     {{"name", "note.txt"}, {"size", 2}}};
  const char* nothing = R"({"files":[null,null,null],"more":[]})";

  GdkDragContext* drag = new_drag();
  receive(drag, {uri_of(clip), "https://example.com/shot.png", uri_of(note)});
  receive(drag, {}, "text/plain");  // the same drag's text keeps its files
  EXPECT_EQ(claim(page), nothing) << "a drag not let go over the view";
  receive(drag, {uri_of(clip), "https://example.com/shot.png", uri_of(note)});
  drop(drag);
  json ids = json::parse(claim(page))["files"];
  ASSERT_EQ(ids.size(), 3u) << ids.dump();
  EXPECT_TRUE(ids[0].is_string());
  EXPECT_TRUE(ids[1].is_null());
  EXPECT_TRUE(ids[2].is_string());
  EXPECT_NE(ids[0], ids[2]);
  EXPECT_EQ(claim(page), nothing) << "a claim consumes the drop's files";

  drag = new_drag();
  receive(drag, {uri_of(clip)});
  drop(new_drag());
  EXPECT_EQ(claim(page), nothing) << "the drop of another drag";

  receive(new_drag(), {uri_of(clip)});
  drag = new_drag();
  receive(drag, {}, "text/plain");
  drop(drag);
  EXPECT_EQ(claim(page), nothing) << "a later drag without files replaces them";

  EXPECT_EQ(claim("not a list"),
            "rejected: invalid args `files` for command `velk_claim_dropped_files`: invalid type: "
            "string \"not a list\", expected a sequence");
}

TEST_F(DragOntoView, APageWithoutTheDropsFilesGetsThemAll) {
  Scratch scratch;
  fs::path clip = scratch.write("clip.mp4", "12345");
  GdkDragContext* drag = new_drag();
  receive(drag, {uri_of(clip), "https://example.com/shot.png"});
  drop(drag);
  json answer = json::parse(claim(json::array()));
  EXPECT_EQ(answer["files"], json::array());
  ASSERT_EQ(answer["more"].size(), 1u) << answer.dump();
  EXPECT_EQ(answer["more"][0]["name"], "clip.mp4");
  EXPECT_EQ(answer["more"][0]["size"], 5);
}

TEST_F(DragOntoView, ThePageClaimsTheFilesTheClipboardNames) {
  Scratch scratch;
  fs::path clip = scratch.write("clip.mp4", "12345");
  const json page = {{{"name", "shot.png"}, {"size", 9}}, {{"name", "clip.mp4"}, {"size", 5}}};

  offer(GDK_SELECTION_CLIPBOARD, {"https://example.com/shot.png", uri_of(clip)});
  json ids = json::parse(claim(page, "velk_claim_pasted_files"))["files"];
  ASSERT_EQ(ids.size(), 2u) << ids.dump();
  EXPECT_TRUE(ids[0].is_null());
  EXPECT_TRUE(ids[1].is_string());
  json answer = json::parse(claim(json::array(), "velk_claim_pasted_files"));
  ASSERT_EQ(answer["more"].size(), 1u) << answer.dump();
  EXPECT_EQ(answer["more"][0]["name"], "clip.mp4");

  offer(GDK_SELECTION_CLIPBOARD, {});
  EXPECT_EQ(claim(page, "velk_claim_pasted_files"), R"({"files":[null,null],"more":[]})")
      << "text only";
  EXPECT_EQ(claim({{{"size", 5}}}, "velk_claim_pasted_files"),
            "rejected: invalid args `files` for command `velk_claim_pasted_files`: missing field "
            "`name`");
}

}  // namespace
}  // namespace velk::shell
