/*
 * Hands a body of announced size from producer to consumer through a mutex-guarded queue of pushed
 * strings. Each call changes state under the lock, then calls the other side's wake-up after
 * unlocking. Waiting flags record who was turned away, so a wake-up fires only after a pause or a
 * full buffer. The announced size is enforced both ways, and the final byte is held back until
 * close() confirms the length.
 */
#include "host/net/body_pipe.h"

#include <algorithm>
#include <cstring>

namespace velk::net {

BodyPipe::BodyPipe(std::uint64_t size, std::size_t capacity) : size_(size), capacity_(capacity) {}

bool BodyPipe::wanted() const {
  std::lock_guard lock(mutex_);
  // False once closed, failed or abandoned.
  return !abandoned_ && failure_.empty() && !closed_;
}

bool BodyPipe::has_room() const {
  std::lock_guard lock(mutex_);
  return buffered_ < capacity_;
}

std::uint64_t BodyPipe::pushed() const {
  std::lock_guard lock(mutex_);
  return pushed_;
}

std::uint64_t BodyPipe::taken() const {
  std::lock_guard lock(mutex_);
  return taken_;
}

std::string BodyPipe::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

void BodyPipe::clear_locked() {
  chunks_.clear();
  read_offset_ = 0;
  buffered_ = 0;
}

void BodyPipe::fail_locked(std::string why) {
  // The first reason is kept; later failures still clear the buffer.
  if (failure_.empty()) failure_ = std::move(why);
  clear_locked();
}

// Unlocks and wakes a paused consumer after a change on the producer side.
void BodyPipe::wake_consumer(std::unique_lock<std::mutex>& lock) {
  std::function<void()> wake;
  // Only a consumer that got kPause is woken, once per pause.
  if (consumer_waiting_) {
    consumer_waiting_ = false;
    wake = on_data_;
  }
  // Callbacks run unlocked so they can call back into the pipe without deadlocking on the
  // non-recursive mutex.
  lock.unlock();
  if (wake) wake();
}

void BodyPipe::push(std::string bytes) {
  std::unique_lock lock(mutex_);
  if (!failure_.empty() || abandoned_) return;
  // With size 10 and 8 bytes pushed, a 3-byte push fails the pipe.
  if (pushed_ + bytes.size() > size_) {
    fail_locked("the file is longer than announced");
  } else if (!bytes.empty()) {
    pushed_ += bytes.size();
    buffered_ += bytes.size();
    chunks_.push_back(std::move(bytes));
  }
  // take() later calls on_room once buffered drops below half the capacity.
  if (buffered_ >= capacity_) producer_waiting_ = true;
  wake_consumer(lock);
}

void BodyPipe::close() {
  std::unique_lock lock(mutex_);
  closed_ = true;
  // With size 10, closing after 9 bytes fails the pipe.
  if (pushed_ != size_) fail_locked("the file is shorter than announced");
  wake_consumer(lock);
}

void BodyPipe::fail(std::string why) {
  std::unique_lock lock(mutex_);
  fail_locked(std::move(why));
  wake_consumer(lock);
}

void BodyPipe::set_on_room(std::function<void()> on_room) {
  std::lock_guard lock(mutex_);
  on_room_ = std::move(on_room);
}

void BodyPipe::set_on_data(std::function<void()> on_data) {
  std::unique_lock lock(mutex_);
  on_data_ = std::move(on_data);
  // A consumer that paused before any callback was set is woken here if bytes, the end or a
  // failure are already waiting.
  bool wake = consumer_waiting_ && (buffered_ > 0 || closed_ || !failure_.empty());
  if (wake) consumer_waiting_ = false;
  auto callback = on_data_;
  lock.unlock();
  if (wake && callback) callback();
}

long BodyPipe::take(char* out, std::size_t capacity) {
  std::unique_lock lock(mutex_);
  if (!failure_.empty()) return kFailed;
  if (buffered_ == 0) {
    if (closed_) return 0;
    consumer_waiting_ = true;
    return kPause;
  }
  const std::string& chunk = chunks_.front();
  std::size_t count = std::min(chunk.size() - read_offset_, capacity);
  // The last announced byte waits for the end of the file: a file longer than announced must
  // fail before the service has the whole body and answers it.
  if (!closed_ && taken_ + count >= size_) count = static_cast<std::size_t>(size_ - 1 - taken_);
  // With size 10, taken 7, 3 bytes left and the pipe not closed, count becomes 10 - 1 - 7 = 2. At
  // taken 9 it becomes 0, and the consumer pauses until close().
  if (count == 0) {
    consumer_waiting_ = true;
    return kPause;
  }
  std::memcpy(out, chunk.data() + read_offset_, count);
  read_offset_ += count;
  if (read_offset_ == chunk.size()) {
    chunks_.pop_front();
    read_offset_ = 0;
  }
  taken_ += count;
  buffered_ -= count;
  std::function<void()> wake;
  // Waking at half capacity rather than on any room keeps the producer from being woken for each
  // small take; at the default 1 MiB, that is below 512 KiB.
  if (producer_waiting_ && buffered_ < capacity_ / 2) {
    producer_waiting_ = false;
    wake = on_room_;
  }
  lock.unlock();
  if (wake) wake();
  return static_cast<long>(count);
}

// Drops buffered bytes and wakes a producer waiting for room, so it can see wanted() is false.
void BodyPipe::abandon() {
  std::unique_lock lock(mutex_);
  abandoned_ = true;
  clear_locked();
  std::function<void()> wake;
  if (producer_waiting_) {
    producer_waiting_ = false;
    wake = on_room_;
  }
  lock.unlock();
  if (wake) wake();
}

}  // namespace velk::net
