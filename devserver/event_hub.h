#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velk::devserver {

// One open event-stream connection, as the hub sees it. Both calls may come from any thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void send(std::shared_ptr<const std::string> text) = 0;
  virtual void close() = 0;
};

// Who is connected: every open event-stream connection by user and device. Sending copies the
// recipients under the lock and writes outside it.
class EventHub {
 public:
  void join(std::int64_t user_id, const std::string& device_id, std::weak_ptr<EventSink> sink);
  void leave(const EventSink* sink);

  void send_to_user(std::int64_t user_id, const std::string& text);
  void close_all();
  void close_device(const std::string& device_id);
  void close_user(std::int64_t user_id);
  size_t connection_count() const;

 private:
  struct Entry {
    std::int64_t user_id;
    std::string device_id;
    std::weak_ptr<EventSink> sink;
  };
  template <typename Match>
  std::vector<std::shared_ptr<EventSink>> collect(Match match) const;

  mutable std::mutex mutex_;
  std::map<const EventSink*, Entry> entries_;
};

}  // namespace velk::devserver
