// The page bridge in a real webview: calls from the app page reach the command table and their
// answers reach the page, also answers that come long after the call from other threads.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>
#include <zstd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/bridge/command_table.h"
#include "host/net/forward_request.h"
#include "host/net/tests/loopback_server.h"
#include "host/shell/asset_table.h"
#include "host/shell/gtk/app_scheme.h"
#include "host/shell/gtk/page_bridge.h"
#include "host/shell/gtk/tests/main_loop.h"

namespace velk::shell {
namespace {

using namespace std::chrono_literals;
using testing::run_for;
using testing::run_until;

std::vector<unsigned char> compressed(std::string_view text) {
  std::vector<unsigned char> out(ZSTD_compressBound(text.size()));
  out.resize(ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 1));
  return out;
}

// The app page in a webview whose bridge dispatches to `commands`. The page writes every
// settled call into its title: "ok:RESULT" or "err:TEXT".
class BridgedPage {
 public:
  explicit BridgedPage(const CommandTable& commands)
      : page_(compressed("<!doctype html><title>ready</title>")),
        files_{EmbeddedFile{"/index.html", page_}},
        assets_(files_) {
    context_ = webkit_web_context_new_ephemeral();
    register_app_scheme(context_, assets_);
    WebKitUserContentManager* content =
        create_bridged_content_manager(commands, [this] { return view_; });
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content, nullptr)));
    g_object_unref(content);
    window_ = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
    webkit_web_view_load_uri(view_, kAppPageUri);
  }

  ~BridgedPage() {
    gtk_widget_destroy(window_);
    g_object_unref(view_);
    g_object_unref(context_);
  }

  bool loaded() {
    return run_until([this] { return title() == "ready" && !webkit_web_view_is_loading(view_); },
                     20s);
  }

  // Calls command `name` from the page; its outcome shows in title().
  void invoke(const std::string& name) {
    run_script("window.__VELK_HOST__.invoke('" + name +
               "', {}).then((v) => { document.title = 'ok:' + JSON.stringify(v); },"
               " (e) => { document.title = 'err:' + e; });");
  }

  void run_script(const std::string& script) {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }

  std::string title() const {
    const char* text = webkit_web_view_get_title(view_);
    return text ? text : "";
  }

 private:
  std::vector<unsigned char> page_;
  std::vector<EmbeddedFile> files_;
  AssetTable assets_;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWidget* window_ = nullptr;
};

class PageBridge : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }
};

// The webview keeps its script contexts for messages only while they are in use and drops idle
// ones on a 10-second timer. A late answer must not depend on the context its call came in: with
// another call meanwhile the webview has a fresh context by then; without one, it builds one just
// to read the answer, and drops that one 10 s later too.
TEST_F(PageBridge, AnAnswerAfterATimeoutAndARetryOutlivesTheWebviewsContexts) {
  const std::string late_answer = R"(ok:{"status":200,"ok":true,"body":"late"})";
  for (bool call_meanwhile : {true, false}) {
    SCOPED_TRACE(call_meanwhile ? "another call meanwhile" : "no call meanwhile");
    int requests = 0;
    net::testing::LoopbackServer server([&](const auto&) {
      // The first attempt gets no answer in time; the second one does.
      if (++requests == 1) return net::testing::Reply{{}, /*hold_open=*/true};
      return net::testing::Reply{net::testing::http_answer(200, "late")};
    });
    CommandTable commands;
    commands.add("late_fetch", [&](std::string_view, ReplyPtr reply) {
      net::forward_request(
          net::curl_loop(), net::ClientPair::process_wide(),
          net::ForwardSettings{.service = {"http://svc.example"}, .attempt_timeout = 11s},
          net::FetchArgs{"GET", server.url("/late"), {}, {}},
          [reply](Result<net::HttpResult> result) {
            if (result)
              reply->resolve(result->to_json());
            else
              reply->reject(result.error().text);
          });
    });
    commands.add("now", [](std::string_view, ReplyPtr reply) { reply->resolve(R"("now")"); });

    BridgedPage page(commands);
    ASSERT_TRUE(page.loaded());
    page.invoke("late_fetch");
    if (call_meanwhile) {
      run_for(10500ms);
      page.invoke("now");
      ASSERT_TRUE(run_until([&] { return page.title() == R"(ok:"now")"; }, 5s));
    }
    ASSERT_TRUE(run_until([&] { return page.title() == late_answer; }, 25s)) << page.title();
    EXPECT_EQ(requests, 2);

    // Calls after the late answer still work, also once the webview has dropped its contexts.
    page.invoke("now");
    ASSERT_TRUE(run_until([&] { return page.title() == R"(ok:"now")"; }, 5s));
    run_for(12s);
    page.invoke("late_fetch");
    ASSERT_TRUE(run_until([&] { return page.title() != R"(ok:"now")"; }, 5s));
    EXPECT_EQ(page.title(), late_answer);
  }
}

TEST_F(PageBridge, UnknownCommandsAndDroppedRepliesReject) {
  std::vector<std::jthread> workers;
  CommandTable commands;
  commands.add("dropped", [](std::string_view, ReplyPtr) {});
  commands.add("failed", [&](std::string_view, ReplyPtr reply) {
    workers.emplace_back([reply] { reply->reject("Ошибка сети: нет связи"); });
  });
  BridgedPage page(commands);
  ASSERT_TRUE(page.loaded());
  struct Case {
    const char* command;
    const char* title;
  } cases[] = {
      {"missing", "err:command missing not found"},
      {"dropped", "err:command dropped ended without an answer"},
      {"failed", "err:Ошибка сети: нет связи"},
  };
  for (const auto& c : cases) {
    page.invoke(c.command);
    EXPECT_TRUE(run_until([&] { return page.title() == c.title; }, 10s))
        << c.command << ": " << page.title();
  }
}

// Answers as large as a long conversation list, in a steady stream, while the webview's script
// engine collects garbage: every one reaches the page whole, and the host's memory stays sound.
TEST_F(PageBridge, ManyLargeAnswersReachThePageWhole) {
  // 27 UTF-16 units in the page: the emoji takes two, each escaped quote one.
  const char* piece = "Алиса Смирнова 😀 \\\"quoted\\\" ";
  const int pieces = 7000;
  std::string answer = "\"";
  for (int i = 0; i < pieces; i++) answer += piece;
  answer += "\"";
  CommandTable commands;
  commands.add("large", [&](std::string_view, ReplyPtr reply) { reply->resolve(answer); });

  BridgedPage page(commands);
  ASSERT_TRUE(page.loaded());
  const int rounds = 60;
  page.run_script(
      "(async () => {"
      "  const first = await window.__VELK_HOST__.invoke('large', {});"
      "  let same = 1;"
      "  for (let i = 1; i < " + std::to_string(rounds) + "; i++) {"
      "    if ((await window.__VELK_HOST__.invoke('large', {})) === first) same++;"
      "  }"
      "  document.title = 'done:' + same + ':' + first.length;"
      "})().catch((e) => { document.title = 'err:' + e; });");
  ASSERT_TRUE(run_until([&] { return page.title().starts_with("done:") ||
                                     page.title().starts_with("err:"); }, 120s));
  EXPECT_EQ(page.title(), "done:" + std::to_string(rounds) + ":" + std::to_string(pieces * 27));
}

}  // namespace
}  // namespace velk::shell
