/*
 * Tests four core helpers: Unicode trimming on valid, empty and malformed UTF-8; the
 * last-write-wins token slot; the set-once proxy port cell; and that work posted to the task
 * runtime runs.
 */
#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <future>

#include "host/core/proxy_port_cell.h"
#include "host/core/task_runtime.h"
#include "host/core/token_slot.h"
#include "host/core/unicode_trim.h"

namespace velk {
namespace {

// Stray 0xFF bytes are never white space, so text that starts and ends with them comes back whole.
TEST(UnicodeTrim, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  abc \n", "abc"},
      {"\u00A0\u3000tok en\u2028", "tok en"},
      {" \t\r\n", ""},
      {"", ""},
      {"\u200Babc", "\u200Babc"},  // zero-width space is not white space
      {"\xFF abc \xFF", "\xFF abc \xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_unicode_whitespace(c.in), c.out) << c.in;
}

TEST(TokenSlot, LaterWriteWins) {
  TokenSlot::instance().replace("one");
  TokenSlot::instance().replace("two");
  EXPECT_EQ(TokenSlot::instance().read(), "two");
  TokenSlot::instance().replace("");
  EXPECT_EQ(TokenSlot::instance().read(), "");
}

// Assumes nothing else in the process has set the cell. Setting 0 is refused, and only the first
// nonzero value sticks.
TEST(ProxyPortCell, SetOnceThenFixed) {
  auto& cell = ProxyPortCell::instance();
  EXPECT_EQ(cell.get(), 0);
  EXPECT_FALSE(cell.set(0));
  EXPECT_TRUE(cell.set(4242));
  EXPECT_FALSE(cell.set(5000));
  EXPECT_EQ(cell.get(), 4242);
}

TEST(TaskRuntime, RunsPostedWork) {
  std::promise<int> done;
  boost::asio::post(task_runtime(), [&] { done.set_value(7); });
  // get() blocks until a worker runs the posted lambda.
  EXPECT_EQ(done.get_future().get(), 7);
}

}  // namespace
}  // namespace velk
