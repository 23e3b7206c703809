#pragma once

// The Unicode data the domain to ASCII needs, as sorted code point ranges. The definitions are
// generated at build time from the Unicode Character Database (generate_tables.py).

#include <cstdint>
#include <span>

namespace velk::url::unicode {

// UTS #46 statuses as the URL standard applies them: deviations and the STD3 statuses count as
// valid or mapped.
enum class IdnaStatus : std::uint8_t { kValid, kMapped, kIgnored, kDisallowed };

// Holds from `first` up to the next range's first code point. Every code point of a mapped range
// maps to the `mapping_length` code points at `mapping_offset` in idna_mappings().
struct IdnaRange {
  char32_t first;
  std::uint16_t mapping_offset;
  std::uint8_t mapping_length;
  IdnaStatus status;
};

struct CodePointRange {
  char32_t first;
  char32_t last;
};

struct CombiningClassRange {
  char32_t first;
  char32_t last;
  std::uint8_t combining_class;
};

// One level of canonical decomposition; `second` is 0 for a singleton.
struct Decomposition {
  char32_t code_point;
  char32_t first;
  char32_t second;
};

// A primary composite, sorted by (first, second).
struct Composition {
  char32_t first;
  char32_t second;
  char32_t composite;
};

// The bidi classes the Bidi Rule (RFC 5893) names; every other class is kOther.
enum class BidiClass : std::uint8_t {
  kOther,
  kL,
  kR,
  kAL,
  kAN,
  kEN,
  kES,
  kCS,
  kET,
  kON,
  kBN,
  kNSM
};

struct BidiClassRange {
  char32_t first;
  char32_t last;
  BidiClass bidi_class;
};

// The joining types the ContextJ rule (RFC 5892) names; the others are kU.
enum class JoiningType : std::uint8_t { kU, kL, kD, kR, kT };

struct JoiningTypeRange {
  char32_t first;
  char32_t last;
  JoiningType joining_type;
};

std::span<const IdnaRange> idna_ranges();
std::span<const char32_t> idna_mappings();
std::span<const CombiningClassRange> combining_class_ranges();
std::span<const Decomposition> decompositions();
std::span<const Composition> compositions();
std::span<const CodePointRange> mark_ranges();
std::span<const BidiClassRange> bidi_class_ranges();
std::span<const JoiningTypeRange> joining_type_ranges();

}  // namespace velk::url::unicode
