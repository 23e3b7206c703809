#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/result.h"
#include "host/net/body_pipe.h"

namespace velk::net {

// Puts the pieces of a file, which may arrive in any order, into its pipe in the file's order.
// A piece that comes before its turn waits here; the bytes waiting are bounded.
class OrderedPieces {
 public:
  OrderedPieces(std::shared_ptr<BodyPipe> pipe, std::size_t max_waiting_bytes)
      : pipe_(std::move(pipe)), max_waiting_bytes_(max_waiting_bytes) {}

  // Takes the piece that starts at `offset`. Answers the offsets of the pieces that went into the
  // pipe because of it (this one and those it was the gap before), in order; none when it waits.
  // A piece that overlaps another, reaches past the file's size or exceeds the bound fails the
  // pipe and is an error.
  Result<std::vector<std::uint64_t>> add(std::uint64_t offset, std::string bytes);

  // The offsets of the pieces still waiting for their turn.
  std::vector<std::uint64_t> waiting() const;

 private:
  bool fits(std::uint64_t offset, std::size_t length) const;
  bool overlaps_none(std::uint64_t offset, std::size_t length) const;

  std::shared_ptr<BodyPipe> pipe_;
  const std::size_t max_waiting_bytes_;
  std::map<std::uint64_t, std::string> waiting_;
  std::size_t waiting_bytes_ = 0;
};

}  // namespace velk::net
