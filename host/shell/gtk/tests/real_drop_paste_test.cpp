// A real drag of a file, made with the X server's test extension from a GTK drag source onto the
// webview, and a real paste of a copied file into it: the page gets its drop or paste event, and
// the host hands it the file.
#include <gtest/gtest.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "host/shell/gtk/file_drop.h"
#include "host/shell/gtk/tests/claim_files.h"
#include "host/shell/gtk/tests/main_loop.h"

// Last: Xlib's macros (None, Bool, ...) would break the headers above.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace velk::shell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using testing::run_for;
using testing::run_until;

GtkWidget* window_at(int x, int y, int width, int height) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_move(GTK_WINDOW(window), x, y);
  return window;
}

// A file of `size` bytes in a folder of its own under the temporary folder, removed with it.
class TemporaryFile {
 public:
  TemporaryFile(const std::string& folder_name, const std::string& name, std::size_t size)
      : folder_(fs::temp_directory_path() / (folder_name + "-" + std::to_string(getpid()))) {
    fs::create_directories(folder_);
    const fs::path file = folder_ / name;
    std::ofstream(file, std::ios::binary) << std::string(size, 'f');
    g_autofree char* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    uri_ = uri;
  }
  ~TemporaryFile() { fs::remove_all(folder_); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& uri() const { return uri_; }

 private:
  fs::path folder_;
  std::string uri_;
};

// A webview in a window of its own, showing a page whose title starts as "ready".
class WebviewWindow {
 public:
  WebviewWindow(int x, int y, int width, int height)
      : window_(window_at(x, y, width, height)), view_(WEBKIT_WEB_VIEW(webkit_web_view_new())) {
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  }
  ~WebviewWindow() { gtk_widget_destroy(window_); }
  WebviewWindow(const WebviewWindow&) = delete;
  WebviewWindow& operator=(const WebviewWindow&) = delete;

  WebKitWebView* view() const { return view_; }

  // Loads `html`, shows the window and waits for the page; false if it does not come.
  bool show(const std::string& html) {
    webkit_web_view_load_html(view_, html.c_str(), "http://localhost/");
    gtk_widget_show_all(window_);
    return run_until([&] { return title() == "ready" && !webkit_web_view_is_loading(view_); }, 20s);
  }

  std::string title() const {
    const char* text = webkit_web_view_get_title(view_);
    return text ? text : "";
  }

 private:
  GtkWidget* window_;
  WebKitWebView* view_;
};

// Shows in the page's title what a drop or a paste held: "drop:" or "paste:" and
// {files: [{name, size}], types}.
constexpr const char* kShowTransfers = R"(<script>
const show = (event, data) => {
  event.preventDefault();
  const files = Array.from(data.files, (file) => ({ name: file.name, size: file.size }));
  document.title = event.type + ":" + JSON.stringify({ files, types: Array.from(data.types) });
};
addEventListener("dragover", (event) => event.preventDefault());
addEventListener("drop", (event) => show(event, event.dataTransfer));
addEventListener("paste", (event) => show(event, event.clipboardData));
</script>)";

// A page titled "ready" that shows its drops and pastes, with `body` in it.
std::string page_with(const std::string& body) {
  return "<!doctype html><title>ready</title>\n" + body + "\n" + kShowTransfers;
}

// The URI the drag source or the clipboard offers.
std::string offered_uri;

void give_offered_uri(GtkSelectionData* data) {
  const char* uris[] = {offered_uri.c_str(), nullptr};
  gtk_selection_data_set_uris(data, const_cast<char**>(uris));
}

json claim(const char* name, const json& page_files) {
  return json::parse(testing::claim_files(name, page_files));
}

// WebKitGTK 2.50 keeps a dropped or pasted file from the page: the claim without files gets it.
void expect_handed_over(const json& page_files, const json& answer, const std::string& name,
                        int size) {
  if (page_files.empty()) {
    ASSERT_EQ(answer["more"].size(), 1u) << answer.dump();
    EXPECT_EQ(answer["more"][0]["name"], name);
    EXPECT_EQ(answer["more"][0]["size"], size);
  } else {
    EXPECT_TRUE(answer["files"][0].is_string()) << answer.dump();
  }
}

// The middle of `widget` on the screen.
std::pair<int, int> middle_of(GtkWidget* widget) {
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  return {x + area.x + area.width / 2, y + area.y + area.height / 2};
}

// Presses the first button at `from`, moves the pointer to `to` in steps and lets go there.
void drag_with_xtest(std::pair<int, int> from, std::pair<int, int> to) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  auto move = [&](int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
    run_for(40ms);
  };
  move(from.first, from.second);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XFlush(display);
  run_for(40ms);
  constexpr int kSteps = 20;
  for (int step = 1; step <= kSteps; ++step)
    move(from.first + (to.first - from.first) * step / kSteps,
         from.second + (to.second - from.second) * step / kSteps);
  run_for(300ms);  // the webview asks the page whether it takes the drop
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}

void give_dragged_file(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                       gpointer) {
  give_offered_uri(data);
}

TEST(RealDrag, TheDroppedFileReachesThePageAndTheHostHandsItOver) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), &event, &error, &major,
                           &minor))
    GTEST_SKIP() << "the X server has no test extension";

  const TemporaryFile file("velk-real-drag", "видео 1.mp4", 4321);
  offered_uri = file.uri();

  GtkWidget* source_window = window_at(0, 0, 200, 200);
  GtkWidget* source = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(source_window), source);
  GtkTargetEntry target{const_cast<char*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(source, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(source, "drag-data-get", G_CALLBACK(give_dragged_file), nullptr);

  WebviewWindow page(400, 0, 500, 400);
  watch_file_drops(page.view());
  gtk_widget_show_all(source_window);
  ASSERT_TRUE(page.show(page_with(R"(<body style="margin:0;width:100vw;height:100vh">)")));
  run_for(200ms);

  drag_with_xtest(middle_of(source), middle_of(GTK_WIDGET(page.view())));
  ASSERT_TRUE(run_until([&] { return page.title().starts_with("drop:"); }, 10s))
      << "the page got no drop; its title is " << page.title();
  const json seen = json::parse(page.title().substr(5));
  EXPECT_NE(seen["types"].dump().find("text/uri-list"), std::string::npos) << seen.dump();

  const json answer = claim("velk_claim_dropped_files", seen["files"]);
  expect_handed_over(seen["files"], answer, "видео 1.mp4", 4321);
  const json expected_file = {{"name", "видео 1.mp4"}, {"size", 4321}};
  if (!seen["files"].empty()) {
    EXPECT_EQ(seen["files"], json::array({expected_file}));
  }
  EXPECT_EQ(claim("velk_claim_dropped_files", json::array()),
            json::parse(R"({"files":[],"more":[]})"))
      << "claimed once";

  gtk_widget_destroy(source_window);
}

void give_copied_file(GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
  give_offered_uri(data);
}

TEST(RealPaste, TheCopiedFileReachesThePageAndTheHostHandsItOver) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  const TemporaryFile file("velk-real-paste", "отчёт.pdf", 777);
  offered_uri = file.uri();

  WebviewWindow page(0, 0, 400, 300);
  ASSERT_TRUE(page.show(page_with(R"(<textarea id="field"></textarea>)")));
  GtkTargetEntry target{const_cast<char*>("text/uri-list"), 0, 0};
  gtk_clipboard_set_with_data(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &target, 1,
                              give_copied_file, nullptr, nullptr);
  webkit_web_view_evaluate_javascript(page.view(), "document.getElementById('field').focus()", -1,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  run_for(300ms);
  webkit_web_view_execute_editing_command(page.view(), WEBKIT_EDITING_COMMAND_PASTE);
  ASSERT_TRUE(run_until([&] { return page.title().starts_with("paste:"); }, 10s))
      << "the page got no paste; its title is " << page.title();
  const json seen = json::parse(page.title().substr(6));
  EXPECT_NE(seen["types"].dump().find("text/uri-list"), std::string::npos) << seen.dump();

  expect_handed_over(seen["files"], claim("velk_claim_pasted_files", seen["files"]), "отчёт.pdf",
                     777);
}

}  // namespace
}  // namespace velk::shell
