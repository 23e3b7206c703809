#include "host/net/ordered_pieces.h"

#include <gtest/gtest.h>

namespace velk::net {
namespace {

using Offsets = std::vector<std::uint64_t>;

std::string drain(BodyPipe& pipe) {
  std::string out;
  char buffer[7];
  for (long count; (count = pipe.take(buffer, sizeof buffer)) > 0;) out.append(buffer, count);
  return out;
}

TEST(OrderedPieces, PutsPiecesIntoThePipeInTheFilesOrderWhateverTheirArrival) {
  auto pipe = std::make_shared<BodyPipe>(12, 1 << 20);
  OrderedPieces pieces(pipe, 100);
  EXPECT_EQ(*pieces.add(8, "ijkl"), Offsets{});
  EXPECT_EQ(*pieces.add(4, "efgh"), Offsets{});
  EXPECT_EQ(pieces.waiting(), (Offsets{4, 8}));
  EXPECT_EQ(*pieces.add(0, "abcd"), (Offsets{0, 4, 8}));
  EXPECT_TRUE(pieces.waiting().empty());
  pipe->close();
  EXPECT_EQ(drain(*pipe), "abcdefghijkl");
  EXPECT_EQ(pipe->failure(), "");
}

TEST(OrderedPieces, RefusesPiecesThatCannotBelongAndFailsThePipe) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint64_t, std::string>> before;
    std::uint64_t offset;
    std::string bytes;
  } cases[] = {
      {"again at a place already sent", {{0, "abcd"}}, 2, "cd"},
      {"overlapping a waiting piece", {{6, "ghij"}}, 4, "efgh"},
      {"overlapped by a waiting piece", {{4, "efgh"}}, 6, "gh"},
      {"past the announced size", {}, 10, "klm"},
      {"beyond the size", {}, 13, ""},
      {"more waiting than the bound", {{2, "cdefgh"}}, 8, "ij"},
      {"an empty piece before its turn", {}, 4, ""},
  };
  for (const auto& c : cases) {
    auto pipe = std::make_shared<BodyPipe>(12, 1 << 20);
    OrderedPieces pieces(pipe, 7);
    for (const auto& [offset, bytes] : c.before)
      ASSERT_TRUE(pieces.add(offset, bytes).ok()) << c.name;
    auto added = pieces.add(c.offset, c.bytes);
    ASSERT_FALSE(added.ok()) << c.name;
    EXPECT_EQ(pipe->failure(), "the file arrived out of order") << c.name;
  }
}

}  // namespace
}  // namespace velk::net
