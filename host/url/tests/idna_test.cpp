// The parts of domain to ASCII that the WPT data does not reach.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/url/code_points.h"
#include "host/url/punycode.h"
#include "host/url/unicode/normalization.h"
#include "host/url/uts46.h"

namespace {

using velk::url::encode_utf8;

TEST(Normalization, ComposesReordersAndKeepsExclusions) {
  struct Case {
    std::u32string input;
    std::u32string nfc;
  };
  const Case cases[] = {
      {U"e\u0301", U"\u00e9"},
      {U"\u1100\u1161\u11a8", U"\uac01"},   // Hangul L V T
      {U"\uac00\u11a8", U"\uac01"},         // Hangul LV + T
      {U"a\u0302\u0323", U"\u1ead"},        // dot below (220) sorts before circumflex (230)
      {U"a\u0301\u0301", U"\u00e1\u0301"},  // the second acute is blocked
      {U"\u0958", U"\u0915\u093c"},         // composition exclusion stays decomposed
      {U"\u212b", U"\u00c5"},               // singleton decomposition
      {U"\u1e0b\u0323", U"\u1e0d\u0307"},   // recomposes with the mark of lower class
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_utf8(velk::url::unicode::to_nfc(c.input)), encode_utf8(c.nfc))
        << encode_utf8(c.input);
  }
}

TEST(Punycode, DecodesAndRefusesBrokenInput) {
  EXPECT_EQ(velk::url::punycode_decode("mnchen-3ya"), std::u32string(U"m\u00fcnchen"));
  EXPECT_EQ(velk::url::punycode_decode("de-"), std::u32string(U"de"));
  for (const char* broken : {"a-b!", "mnchen-3y", "99999999999", "zzzzzzzzz", "\xc3\xbc-abc"}) {
    EXPECT_EQ(velk::url::punycode_decode(broken), std::nullopt) << broken;
  }
}

TEST(Uts46, AppliesJoinerBidiAndLabelRules) {
  struct Case {
    std::u32string domain;
    std::optional<std::string> ascii;
  };
  const Case cases[] = {
      {U"A\u0308.b", "xn--4ca.b"},                       // mapped, then composed
      {U"\u0915\u094d\u200c\u0937", "xn--11b2ezcs70k"},  // ZWNJ after a virama
      {U"a\u200cb", std::nullopt},                       // ZWNJ between non-joining letters
      {U"a\u200db", std::nullopt},                       // ZWJ without a virama
      {U"\u05d01", "xn--1-zhc"},                         // right-to-left label ending in a digit
      {U"\u05d0.1a", std::nullopt},      // bidi domain: a label starting with a digit
      {U"\u05d01\u0661", std::nullopt},  // European and Arabic digits together
      {U"\u0301a", std::nullopt},        // leading combining mark
      {U"xn--mnchen-3ya.\u00fc", "xn--mnchen-3ya.xn--tda"},  // a valid "xn--" label stays
      {U"xn--e-xbb.\u00fc", std::nullopt},                   // decodes to text that is not NFC
      {U"xn--de-.\u00fc", std::nullopt},                     // decodes to ASCII
      {U"xn--\u00fc", std::nullopt},                         // non-ASCII after "xn--"
      {U"a\u3002b\uff0ec", "a.b.c"},                         // full stops that map to "."
  };
  for (const auto& c : cases) {
    EXPECT_EQ(velk::url::uts46_to_ascii(c.domain), c.ascii) << encode_utf8(c.domain);
  }
}

}  // namespace
