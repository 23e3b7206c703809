#include "host/url/unicode/normalization.h"

#include <algorithm>
#include <optional>

#include "host/url/unicode/properties.h"

namespace velk::url::unicode {
namespace {

constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28;
constexpr char32_t kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

bool is_hangul_syllable(char32_t c) { return c >= kSBase && c < kSBase + kSCount; }

void decompose_hangul(char32_t c, std::u32string& out) {
  char32_t index = c - kSBase;
  out.push_back(kLBase + index / kNCount);
  out.push_back(kVBase + index % kNCount / kTCount);
  if (index % kTCount != 0) out.push_back(kTBase + index % kTCount);
}

void decompose(char32_t c, std::u32string& out) {
  if (is_hangul_syllable(c)) return decompose_hangul(c, out);
  auto parts = canonical_decomposition(c);
  if (!parts) {
    out.push_back(c);
    return;
  }
  decompose(parts->first, out);
  if (parts->second != 0) decompose(parts->second, out);
}

// Stable-sorts each run of non-starters by combining class.
void reorder(std::u32string& text) {
  for (std::size_t start = 0; start < text.size();) {
    if (combining_class(text[start]) == 0) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < text.size() && combining_class(text[end]) != 0) ++end;
    std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(start),
                     text.begin() + static_cast<std::ptrdiff_t>(end), [](char32_t a, char32_t b) {
                       return combining_class(a) < combining_class(b);
                     });
    start = end;
  }
}

std::optional<char32_t> compose_pair(char32_t first, char32_t second) {
  if (first >= kLBase && first < kLBase + kLCount && second >= kVBase &&
      second < kVBase + kVCount) {
    return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
  }
  if (is_hangul_syllable(first) && (first - kSBase) % kTCount == 0 && second > kTBase &&
      second < kTBase + kTCount) {
    return first + (second - kTBase);
  }
  return primary_composite(first, second);
}

// Composes each character with the last starter before it unless a character between them
// blocks it (a starter, or one of the same or a higher combining class).
std::u32string compose(const std::u32string& text) {
  std::u32string out;
  out.reserve(text.size());
  std::optional<std::size_t> starter;
  std::uint8_t last_class = 0;
  for (char32_t c : text) {
    std::uint8_t c_class = combining_class(c);
    if (starter) {
      bool adjacent = out.size() == *starter + 1;
      if (adjacent || (last_class != 0 && last_class < c_class)) {
        if (auto composite = compose_pair(out[*starter], c)) {
          out[*starter] = *composite;
          continue;
        }
      }
    }
    if (c_class == 0) starter = out.size();
    last_class = c_class;
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::u32string to_nfc(std::u32string_view text) {
  std::u32string decomposed;
  decomposed.reserve(text.size());
  for (char32_t c : text) decompose(c, decomposed);
  reorder(decomposed);
  return compose(decomposed);
}

}  // namespace velk::url::unicode
