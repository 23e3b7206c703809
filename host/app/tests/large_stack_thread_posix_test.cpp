#include "host/app/large_stack_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

namespace velk::app {
namespace {

TEST(LargeStackThread, RunsTheWorkOnAnotherThreadWithTheStackAskedFor) {
  std::size_t stack_bytes = 0;
  std::thread::id worker;
  auto ran = run_on_thread_with_stack(kConfigStackBytes, [&] {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack_bytes);
    pthread_attr_destroy(&attributes);
    worker = std::this_thread::get_id();
  });
  EXPECT_TRUE(ran);
  EXPECT_GE(stack_bytes, kConfigStackBytes);
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(LargeStackThread, AThreadThatCannotBeCreatedIsReportedAndNothingRuns) {
  bool ran = false;
  auto started = run_on_thread_with_stack(1, [&] { ran = true; });  // below the system's minimum
  ASSERT_FALSE(started);
  EXPECT_NE(started.error().text.find("cannot start the configuration thread"), std::string::npos);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace velk::app
