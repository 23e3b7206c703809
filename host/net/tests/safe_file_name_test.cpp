#include "host/net/safe_file_name.h"

#include <gtest/gtest.h>

namespace velk::net {
namespace {

TEST(SafeFileName, KeepsOrdinaryNamesAndDefusesTheRest) {
  struct Case {
    std::string given;
    std::string expected;
  } cases[] = {
      {"invoice.html", "invoice.html"},
      {"Отчёт за май (финал).pdf", "Отчёт за май (финал).pdf"},
      {"../../.bashrc", "_.._.bashrc"},
      {"/etc/passwd", "_etc_passwd"},
      {"a\\b", "a_b"},
      {".hidden", "hidden"},
      {" . .. .profile ", "profile"},
      {"..", "file"},
      {"", "file"},
      {"   ", "file"},
      {"line\nbreak\t.txt", "line_break_.txt"},
      {std::string("nul\0byte", 8), "nul_byte"},
      {"del\x7F|c1\xC2\x85.txt", "del_|c1_.txt"},
      {"bad\xFF|utf8.txt", "bad\xEF\xBF\xBD|utf8.txt"},
      {"trailing space.txt  ", "trailing space.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_file_name(c.given), c.expected) << c.given;
}

std::string repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(SafeFileName, BoundsTheLengthOnACharacterBoundaryKeepingAShortExtension) {
  struct Case {
    std::string given;
    std::string expected;
  } cases[] = {
      {std::string(300, 'a') + ".pdf", std::string(196, 'a') + ".pdf"},
      // Two-byte letters: 98 of them fill 196 bytes.
      {repeat("ж", 150) + ".pdf", repeat("ж", 98) + ".pdf"},
      {"x." + std::string(300, 'e'), "x." + std::string(198, 'e')},
      {std::string(300, 'b'), std::string(200, 'b')},
  };
  for (const auto& c : cases) {
    std::string safe = safe_file_name(c.given);
    EXPECT_EQ(safe, c.expected);
    EXPECT_LE(safe.size(), kMaxSafeNameBytes);
  }
}

TEST(NumberedFileName, PutsTheNumberBeforeTheExtension) {
  struct Case {
    const char* name;
    int n;
    const char* expected;
  } cases[] = {
      {"report.pdf", 0, "report.pdf"},
      {"report.pdf", 1, "report (1).pdf"},
      {"archive.tar.gz", 2, "archive.tar (2).gz"},
      {"README", 3, "README (3)"},
      {"photo (1).jpg", 1, "photo (1) (1).jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_file_name(c.name, c.n), c.expected) << c.name;
}

}  // namespace
}  // namespace velk::net
