#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <string>

#include "host/bridge/command_table.h"

namespace velk::shell {

// Settles one bridge call from any thread; the answer reaches the page on the main thread. A
// reply dropped without an answer rejects, so the page's promise always settles.
//
// The webview's own script context for a message lives only as long as the webview keeps it (it
// drops idle ones on a timer), so a reply never holds it: answers are made in a context of the
// host's, on the main thread, where the webview copies them out at once.
class GtkReply final : public Reply {
 public:
  GtkReply(std::string command, WebKitScriptMessageReply* reply);
  ~GtkReply() override;

  void resolve(std::string result_json) override;
  void reject(std::string text) override;

 private:
  void settle(bool ok, std::string payload);

  std::string command_;
  WebKitScriptMessageReply* reply_;  // touched (and released) on the main thread only
  std::atomic<bool> settled_{false};
};

}  // namespace velk::shell
