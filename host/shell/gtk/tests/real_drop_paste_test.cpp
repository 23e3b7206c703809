// A real drag of a file, made with the X server's test extension from a GTK drag source onto the
// webview, and a real paste of a copied file into it: the page gets its drop or paste event, and
// the host hands it the file.
#include <gtest/gtest.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "host/bridge/command_table.h"
#include "host/shell/backend/file_drop.h"
#include "host/shell/gtk/file_drop.h"

// Last: Xlib's macros (None, Bool, ...) would break the headers above.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace velk::shell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

void run_for(std::chrono::milliseconds span) {
  run_until([] { return false; }, span);
}

// The page shows what its drop event held in its title: "drop:" and {files: [{name, size}],
// types}.
constexpr const char* kDropPage = R"(<!doctype html><title>ready</title>
<body style="margin:0;width:100vw;height:100vh">
<script>
addEventListener("dragover", (event) => event.preventDefault());
addEventListener("drop", (event) => {
  event.preventDefault();
  const data = event.dataTransfer;
  const files = Array.from(data.files, (file) => ({ name: file.name, size: file.size }));
  document.title = "drop:" + JSON.stringify({ files, types: Array.from(data.types) });
});
</script>)";

GtkWidget* window_at(int x, int y, int width, int height) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_move(GTK_WINDOW(window), x, y);
  return window;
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

std::string dragged_uri;

void give_dragged_file(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                       gpointer) {
  const char* uris[] = {dragged_uri.c_str(), nullptr};
  gtk_selection_data_set_uris(data, const_cast<char**>(uris));
}

struct Answer : velk::Reply {
  std::promise<std::string> settled;
  void resolve(std::string json) override { settled.set_value(json); }
  void reject(std::string text) override { settled.set_value("rejected: " + text); }
};

json claim_drop(const json& page_files) {
  CommandTable commands;
  add_file_drop(commands);
  auto answer = std::make_shared<Answer>();
  auto settled = answer->settled.get_future();
  (*commands.find("velk_claim_dropped_files"))(json{{"files", page_files}}.dump(), answer);
  return json::parse(settled.get());
}

TEST(RealDrag, TheDroppedFileReachesThePageAndTheHostHandsItOver) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), &event, &error, &major,
                           &minor))
    GTEST_SKIP() << "the X server has no test extension";

  const fs::path folder =
      fs::temp_directory_path() / ("velk-real-drag-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "видео 1.mp4";
  std::ofstream(file, std::ios::binary) << std::string(4321, 'v');
  g_autofree char* file_uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  dragged_uri = file_uri;

  GtkWidget* source_window = window_at(0, 0, 200, 200);
  GtkWidget* source = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(source_window), source);
  GtkTargetEntry target{const_cast<char*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(source, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(source, "drag-data-get", G_CALLBACK(give_dragged_file), nullptr);

  GtkWidget* view_window = window_at(400, 0, 500, 400);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_container_add(GTK_CONTAINER(view_window), GTK_WIDGET(view));
  watch_file_drops(view);
  webkit_web_view_load_html(view, kDropPage, "http://localhost/");
  gtk_widget_show_all(source_window);
  gtk_widget_show_all(view_window);
  auto title = [view] {
    const char* text = webkit_web_view_get_title(view);
    return std::string(text ? text : "");
  };
  ASSERT_TRUE(
      run_until([&] { return title() == "ready" && !webkit_web_view_is_loading(view); }, 20s));
  run_for(200ms);

  drag_with_xtest(middle_of(source), middle_of(GTK_WIDGET(view)));
  ASSERT_TRUE(run_until([&] { return title().starts_with("drop:"); }, 10s))
      << "the page got no drop; its title is " << title();
  const json seen = json::parse(title().substr(5));
  EXPECT_NE(seen["types"].dump().find("text/uri-list"), std::string::npos) << seen.dump();

  // WebKitGTK 2.50 keeps the dropped file from the page: the claim without files gets it.
  const json answer = claim_drop(seen["files"]);
  const json expected_file = {{"name", "видео 1.mp4"}, {"size", 4321}};
  if (seen["files"].empty()) {
    ASSERT_EQ(answer["more"].size(), 1u) << answer.dump();
    EXPECT_EQ(answer["more"][0]["name"], "видео 1.mp4");
    EXPECT_EQ(answer["more"][0]["size"], 4321);
  } else {
    EXPECT_EQ(seen["files"], json::array({expected_file}));
    EXPECT_TRUE(answer["files"][0].is_string()) << answer.dump();
  }
  EXPECT_EQ(claim_drop(json::array()), json::parse(R"({"files":[],"more":[]})")) << "claimed once";

  gtk_widget_destroy(view_window);
  gtk_widget_destroy(source_window);
  fs::remove_all(folder);
}

// The page shows what its paste event held in its title: "paste:" and {files, types}.
constexpr const char* kPastePage = R"(<!doctype html><title>ready</title>
<textarea id="field"></textarea>
<script>
addEventListener("paste", (event) => {
  event.preventDefault();
  const data = event.clipboardData;
  const files = Array.from(data.files, (file) => ({ name: file.name, size: file.size }));
  document.title = "paste:" + JSON.stringify({ files, types: Array.from(data.types) });
});
</script>)";

std::string copied_uri;

void give_copied_file(GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
  const char* uris[] = {copied_uri.c_str(), nullptr};
  gtk_selection_data_set_uris(data, const_cast<char**>(uris));
}

json claim_paste(const json& page_files) {
  CommandTable commands;
  add_file_drop(commands);
  auto answer = std::make_shared<Answer>();
  auto settled = answer->settled.get_future();
  (*commands.find("velk_claim_pasted_files"))(json{{"files", page_files}}.dump(), answer);
  while (settled.wait_for(1ms) != std::future_status::ready)
    g_main_context_iteration(nullptr, FALSE);
  return json::parse(settled.get());
}

TEST(RealPaste, TheCopiedFileReachesThePageAndTheHostHandsItOver) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  const fs::path folder =
      fs::temp_directory_path() / ("velk-real-paste-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "отчёт.pdf";
  std::ofstream(file, std::ios::binary) << std::string(777, 'p');
  g_autofree char* file_uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  copied_uri = file_uri;

  GtkWidget* window = window_at(0, 0, 400, 300);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_html(view, kPastePage, "http://localhost/");
  gtk_widget_show_all(window);
  auto title = [view] {
    const char* text = webkit_web_view_get_title(view);
    return std::string(text ? text : "");
  };
  ASSERT_TRUE(
      run_until([&] { return title() == "ready" && !webkit_web_view_is_loading(view); }, 20s));
  GtkTargetEntry target{const_cast<char*>("text/uri-list"), 0, 0};
  gtk_clipboard_set_with_data(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &target, 1,
                              give_copied_file, nullptr, nullptr);
  webkit_web_view_evaluate_javascript(view, "document.getElementById('field').focus()", -1, nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  run_for(300ms);
  webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE);
  ASSERT_TRUE(run_until([&] { return title().starts_with("paste:"); }, 10s))
      << "the page got no paste; its title is " << title();
  const json seen = json::parse(title().substr(6));
  EXPECT_NE(seen["types"].dump().find("text/uri-list"), std::string::npos) << seen.dump();

  // As with a drop, WebKitGTK 2.50 keeps the copied file from the page.
  const json answer = claim_paste(seen["files"]);
  if (seen["files"].empty()) {
    ASSERT_EQ(answer["more"].size(), 1u) << answer.dump();
    EXPECT_EQ(answer["more"][0]["name"], "отчёт.pdf");
    EXPECT_EQ(answer["more"][0]["size"], 777);
  } else {
    EXPECT_TRUE(answer["files"][0].is_string()) << answer.dump();
  }

  gtk_widget_destroy(window);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace velk::shell
