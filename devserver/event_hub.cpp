/*
 * Keeps a registry of open event-stream sinks, keyed by the sink's address and holding each sink's
 * user and device. Sending and closing pick the matching sinks through collect under the mutex,
 * then act on them after it is released.
 */
#include "devserver/event_hub.h"

namespace velk::devserver {

void EventHub::join(std::int64_t user_id, const std::string& device_id,
                    std::weak_ptr<EventSink> sink) {
  // An already-expired sink is not registered; joining with the same sink again replaces its
  // entry.
  auto locked = sink.lock();
  if (!locked) return;
  std::lock_guard guard(mutex_);
  entries_[locked.get()] = Entry{user_id, device_id, std::move(sink)};
}

void EventHub::leave(const EventSink* sink) {
  std::lock_guard guard(mutex_);
  entries_.erase(sink);
}

template <typename Match>
std::vector<std::shared_ptr<EventSink>> EventHub::collect(Match match) const {
  std::vector<std::shared_ptr<EventSink>> found;
  std::lock_guard guard(mutex_);
  for (const auto& [key, entry] : entries_) {
    if (!match(entry)) continue;
    // Entries whose sink has expired are skipped but stay in the map until leave erases them, so
    // connection_count can include them.
    if (auto sink = entry.sink.lock()) found.push_back(std::move(sink));
  }
  return found;
}

void EventHub::send_to_user(std::int64_t user_id, const std::string& text) {
  auto sinks = collect([&](const Entry& e) { return e.user_id == user_id; });
  if (sinks.empty()) return;
  // One shared copy of the text goes to every sink of the user.
  auto shared = std::make_shared<const std::string>(text);
  for (auto& sink : sinks) sink->send(shared);
}

void EventHub::close_all() {
  for (auto& sink : collect([](const Entry&) { return true; })) sink->close();
}

void EventHub::close_device(const std::string& device_id) {
  for (auto& sink : collect([&](const Entry& e) { return e.device_id == device_id; })) {
    sink->close();
  }
}

void EventHub::close_user(std::int64_t user_id) {
  for (auto& sink : collect([&](const Entry& e) { return e.user_id == user_id; })) sink->close();
}

size_t EventHub::connection_count() const {
  std::lock_guard guard(mutex_);
  return entries_.size();
}

}  // namespace velk::devserver
