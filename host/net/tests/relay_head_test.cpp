#include "host/net/relay_head.h"

#include <gtest/gtest.h>

namespace velk::net {
namespace {

TEST(ReasonPhrase, RegisteredCodesHaveTheirPhraseAndAnyOtherIsOk) {
  const struct {
    int status;
    std::string_view phrase;
  } cases[] = {
      {200, "OK"},
      {206, "Partial Content"},
      {304, "Not Modified"},
      {404, "Not Found"},
      {416, "Range Not Satisfiable"},
      {103, "Early Hints"},
      {418, "I'm a teapot"},
      {425, "Too Early"},
      {511, "Network Authentication Required"},
      {444, "OK"},
      {499, "OK"},
      {599, "OK"},
      {0, "OK"},
      {299, "OK"},
      {-1, "OK"},
  };
  for (const auto& c : cases) EXPECT_EQ(reason_phrase(c.status), c.phrase) << c.status;
}

}  // namespace
}  // namespace velk::net
