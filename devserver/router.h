#pragma once

#include <functional>
#include <string>
#include <vector>

#include "devserver/call.h"
#include "devserver/service.h"

namespace velk::devserver {

using Handler = std::function<Reply(Service&, Call&)>;

// Who may call a route, and how its transaction is run.
enum class Guard {
  open,         // anyone; runs in one transaction
  user,         // a valid bearer token; runs in one transaction
  admin,        // the admin token; runs in one transaction
  self_managed  // anyone; the handler takes the database lock itself (slow work outside it)
};

// Method and path patterns ("{}" captures one segment) mapped to handlers.
class Router {
 public:
  void add(std::string method, const std::string& pattern, Guard guard, Handler handler);
  // Finds the route, checks its guard, runs it in its transaction and announces the events that
  // it queued once they are committed. Every failure becomes a JSON answer with `detail`.
  Reply dispatch(Service& service, Call& call) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Guard guard;
    Handler handler;
  };
  Reply run(const Route& route, Service& service, Call& call) const;

  std::vector<Route> routes_;
};

// The full route table of the service.
Router make_router();

}  // namespace velk::devserver
