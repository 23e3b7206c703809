#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "host/app/large_stack_thread.h"

namespace velk::app {
namespace {

TEST(LargeStackThread, RunsTheWorkOnAnotherThreadWithTheStackAskedFor) {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  std::thread::id worker;
  auto ran = run_on_thread_with_stack(kConfigStackBytes, [&] {
    GetCurrentThreadStackLimits(&low, &high);
    worker = std::this_thread::get_id();
  });
  EXPECT_TRUE(ran);
  EXPECT_GE(high - low, kConfigStackBytes);
  EXPECT_NE(worker, std::this_thread::get_id());
}

}  // namespace
}  // namespace velk::app
