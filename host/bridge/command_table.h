#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace velk {

// Settles one page call. Exactly one of the two is called, once, from any thread; the shell
// carries the answer to the main thread before it reaches the page.
class Reply {
 public:
  virtual ~Reply() = default;
  virtual void resolve(std::string result_json) = 0;
  virtual void reject(std::string text) = 0;
};
using ReplyPtr = std::shared_ptr<Reply>;

// A host command or add-on operation. The handler is called on the main thread with the call's
// arguments as JSON text (one object of named arguments). A synchronous command settles `reply`
// before returning; an asynchronous one decodes its arguments first, then continues on the task
// runtime and settles `reply` later.
using CommandHandler = std::function<void(std::string_view args_json, ReplyPtr reply)>;

class CommandTable {
 public:
  void add(std::string name, CommandHandler handler) {
    handlers_.insert_or_assign(std::move(name), std::move(handler));
  }
  const CommandHandler* find(std::string_view name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

}  // namespace velk
