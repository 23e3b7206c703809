/*
 * Keeps routes as split path patterns and dispatches each call. dispatch decodes the path, picks a
 * route and hands it to run. run checks the guard and holds the database lock and one transaction
 * around authentication and the handler. Only after the commit does it delete the files the call
 * marked obsolete and publish its queued events. Exceptions anywhere on this path become error
 * replies.
 */
#include "devserver/router.h"

#include <exception>
#include <filesystem>

#include "devserver/api_error.h"
#include "devserver/auth.h"
#include "devserver/credentials.h"
#include "devserver/message_events.h"
#include "devserver/url_text.h"

namespace velk::devserver {

namespace {

std::vector<std::string> pattern_segments(const std::string& pattern) {
  std::vector<std::string> out;
  for (auto segment : split_path(pattern)) out.emplace_back(segment);
  return out;
}

// The captured segments when the pattern matches, with the number of captures first.
bool match(const std::vector<std::string>& pattern, const std::vector<std::string>& path,
           std::vector<std::string>& captures) {
  if (pattern.size() != path.size()) return false;
  captures.clear();
  for (size_t i = 0; i < path.size(); ++i) {
    if (pattern[i] == "{}") {
      captures.push_back(path[i]);
    } else if (pattern[i] != path[i]) {
      return false;
    }
  }
  return true;
}

void check_admin(const Service& service, const Call& call) {
  // With no admin token configured, admin routes answer 404 as if they did not exist.
  if (service.options.admin_token.empty()) fail(404, "Not found");
  if (!same_secret(call.header("x-admin-token"), service.options.admin_token)) {
    fail(401, "Admin token required");
  }
}

}  // namespace

void Router::add(std::string method, const std::string& pattern, Guard guard, Handler handler) {
  routes_.push_back(Route{std::move(method), pattern_segments(pattern), guard, std::move(handler)});
}

Reply Router::run(const Route& route, Service& service, Call& call) const {
  if (route.guard == Guard::admin) check_admin(service, call);
  if (route.guard == Guard::self_managed) return route.handler(service, call);
  Reply reply;
  {
    auto lock = service.db.lock();
    Transaction transaction(service.db);
    if (route.guard == Guard::user) authenticate(service, call);
    reply = route.handler(service, call);
    transaction.commit();
  }
  // This is reached only after the handler returned and the commit ran. A thrown exception skips
  // both steps, so a failed call removes no files and announces nothing.
  for (const auto& file : call.obsolete_files) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  publish_message_events(service, call.events);
  return reply;
}

Reply Router::dispatch(Service& service, Call& call) const {
  try {
    if (call.path.rfind("/admin/", 0) == 0 && service.options.admin_token.empty()) {
      return Reply::error(404, "Not found");
    }
    std::vector<std::string> path;
    for (auto segment : split_path(call.path)) {
      // Each segment is decoded on its own, so an encoded slash stays inside its segment and
      // captures hold decoded text.
      auto decoded = percent_decode(segment);
      if (!decoded) fail(400, "Malformed percent-encoding in the path");
      path.push_back(std::move(*decoded));
    }
    const Route* best = nullptr;
    bool path_known = false;
    std::vector<std::string> captures;
    for (const auto& route : routes_) {
      if (!match(route.segments, path, captures)) continue;
      path_known = true;
      if (route.method != call.method) continue;
      // Keeps the match with the fewest captures, so literal segments beat "{}". For
      // /releases/messenger-latest.json the literal route captures 0 and "{}" captures 1, so the
      // literal route ends up best whichever was added first.
      if (!best || captures.size() < call.params.size()) {
        best = &route;
        call.params = captures;
      }
    }
    if (!best)
      return path_known ? Reply::error(405, "Method not allowed") : Reply::error(404, "Not found");
    return run(*best, service, call);
  } catch (const ApiError& error) {
    return Reply::error(error.status, error.detail);
  } catch (const nlohmann::json::exception&) {
    return Reply::error(400, "Malformed request body");
  } catch (const DatabaseError&) {
    return Reply::error(500, "Internal error: the database refused the operation");
  } catch (const std::exception&) {
    return Reply::error(500, "Internal error");
  }
}

}  // namespace velk::devserver
