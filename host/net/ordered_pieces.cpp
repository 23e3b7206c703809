/*
 * Reorders file pieces into a pipe. add checks each piece with fits and pushes it at once when it
 * starts at the pipe's pushed count; otherwise it parks the piece in a map keyed by offset. After
 * each push, add drains the parked pieces that now start at the new count.
 */
#include "host/net/ordered_pieces.h"

namespace velk::net {

bool OrderedPieces::overlaps_none(std::uint64_t offset, std::size_t length) const {
  // lower_bound finds the first waiting piece at or after offset. An overlap means either that
  // piece starts before the new end, or the previous piece ends past offset: a 50-byte piece at
  // 100 blocks offset 120.
  auto after = waiting_.lower_bound(offset);
  if (after != waiting_.end() && after->first < offset + length) return false;
  if (after == waiting_.begin()) return true;
  auto before = std::prev(after);
  return before->first + before->second.size() <= offset;
}

bool OrderedPieces::fits(std::uint64_t offset, std::size_t length) const {
  std::uint64_t next = pipe_->pushed();
  if (offset < next || offset > pipe_->size() || length > pipe_->size() - offset) return false;
  if (offset == next) return overlaps_none(offset, length);
  bool bounded = length > 0 && waiting_bytes_ + length <= max_waiting_bytes_;
  return bounded && overlaps_none(offset, length);
}

Result<std::vector<std::uint64_t>> OrderedPieces::add(std::uint64_t offset, std::string bytes) {
  if (!fits(offset, bytes.size())) {
    pipe_->fail("the file arrived out of order");
    return Error{"the file arrived out of order"};
  }
  std::vector<std::uint64_t> pushed;
  if (offset != pipe_->pushed()) {
    waiting_bytes_ += bytes.size();
    waiting_.emplace(offset, std::move(bytes));
    return pushed;
  }
  pushed.push_back(offset);
  pipe_->push(std::move(bytes));
  for (auto next = waiting_.find(pipe_->pushed()); next != waiting_.end();
       next = waiting_.find(pipe_->pushed())) {
    pushed.push_back(next->first);
    waiting_bytes_ -= next->second.size();
    pipe_->push(std::move(next->second));
    waiting_.erase(next);
  }
  return pushed;
}

std::vector<std::uint64_t> OrderedPieces::waiting() const {
  std::vector<std::uint64_t> offsets;
  for (const auto& [offset, bytes] : waiting_) offsets.push_back(offset);
  return offsets;
}

}  // namespace velk::net
