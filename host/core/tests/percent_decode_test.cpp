/*
 * Valid %XX escapes decode in either case, while malformed or cut-off ones stay as written.
 */
#include "host/core/percent_decode.h"

#include <gtest/gtest.h>

namespace velk {
namespace {

TEST(PercentDecode, KeepsMalformedEscapes) {
  EXPECT_EQ(percent_decode("%41%2f%zz%4"), "A/%zz%4");
  EXPECT_EQ(percent_decode("%d0%b2%"), "\xd0\xb2%");
}

}  // namespace
}  // namespace velk
