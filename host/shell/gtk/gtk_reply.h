#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <string>

#include "host/bridge/command_table.h"

namespace velk::shell {

// Settles one bridge call from any thread; the answer reaches the page on the main thread. A
// reply dropped without an answer rejects, so the page's promise always settles.
//
// The webview reads an answer only in the script context it keeps for messages at that moment,
// which it drops when idle and builds anew; a value of any other context corrupts its memory.
// So a reply holds no context: at answer time it has the page evaluate a trivial script, whose
// result comes in the webview's current context, and makes the answer there.
class GtkReply final : public Reply {
 public:
  GtkReply(std::string command, WebKitScriptMessageReply* reply, WebKitWebView* page);
  ~GtkReply() override;

  void resolve(std::string result_json) override;
  void reject(std::string text) override;

 private:
  void settle(bool ok, std::string payload);

  std::string command_;
  // Both touched (and released) on the main thread only.
  WebKitScriptMessageReply* reply_;
  GWeakRef* page_;
  std::atomic<bool> settled_{false};
};

}  // namespace velk::shell
