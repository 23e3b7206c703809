#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <string>

#include "host/bridge/command_table.h"

namespace velk::shell {

// Settles one bridge call from any thread; the answer reaches the page on the main thread. A
// reply dropped without an answer rejects, so the page's promise always settles.
class GtkReply final : public Reply {
 public:
  GtkReply(std::string command, WebKitScriptMessageReply* reply, WebKitWebView* view);
  ~GtkReply() override;

  void resolve(std::string result_json) override;
  void reject(std::string text) override;

 private:
  void settle(bool ok, std::string payload);

  std::string command_;
  // Both touched (and released) on the main thread only.
  WebKitScriptMessageReply* reply_;
  GWeakRef* view_;
  std::atomic<bool> settled_{false};
};

}  // namespace velk::shell
