#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace velk::net {

// A bounded hand-over of a request body of a known size between the thread that reads it from
// its source (the producer) and the transfer that sends it (the consumer). Neither side blocks:
// a consumer finding nothing pauses and is woken by `on_data`; a producer finding no room waits
// for `on_room`. Both wake-ups are called on the other side's thread, outside the lock.
class BodyPipe {
 public:
  static constexpr std::size_t kDefaultCapacity = 1 << 20;

  explicit BodyPipe(std::uint64_t size, std::size_t capacity = kDefaultCapacity);

  std::uint64_t size() const { return size_; }

  // Producer side.
  // Whether the consumer still wants bytes (not failed, not abandoned, not complete).
  bool wanted() const;
  bool has_room() const;
  // Adds bytes; more than `size` in all fails the pipe. The string is kept as it is, not copied.
  void push(std::string bytes);
  // The source ended; fewer than `size` bytes in all fails the pipe.
  void close();
  void fail(std::string why);
  // Called when room frees up after has_room() answered false.
  void set_on_room(std::function<void()> on_room);
  std::uint64_t pushed() const;

  // Consumer side.
  enum : long { kPause = -1, kFailed = -2 };
  // Up to `capacity` bytes into `out`: their count, 0 at the end, kPause or kFailed.
  long take(char* out, std::size_t capacity);
  std::uint64_t taken() const;
  // Called when bytes or the end arrive after take() answered kPause.
  void set_on_data(std::function<void()> on_data);
  // The consumer is gone; the producer should stop.
  void abandon();
  // Why the pipe failed, or empty.
  std::string failure() const;

 private:
  void fail_locked(std::string why);
  void wake_consumer(std::unique_lock<std::mutex>& lock);

  const std::uint64_t size_;
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  void clear_locked();

  std::deque<std::string> chunks_;
  std::size_t read_offset_ = 0;  // into the first chunk
  std::size_t buffered_ = 0;     // bytes in the chunks not yet taken
  std::uint64_t pushed_ = 0;
  std::uint64_t taken_ = 0;
  bool closed_ = false;
  bool abandoned_ = false;
  std::string failure_;
  bool consumer_waiting_ = false;
  bool producer_waiting_ = false;
  std::function<void()> on_room_;
  std::function<void()> on_data_;
};

}  // namespace velk::net
