#include "host/url/ip_address.h"

#include <vector>

#include "host/core/percent_decode.h"
#include "host/url/code_points.h"

namespace velk::url {
namespace {

// Values above this only need to be known as "too big"; saturating avoids overflow.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;

std::vector<std::u32string_view> split_on_dots(std::u32string_view text) {
  std::vector<std::u32string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find(U'.', start);
    if (dot == std::u32string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

std::optional<std::uint64_t> parse_ipv4_number(std::u32string_view input) {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  if (input.size() >= 2 && input[0] == U'0' && (input[1] | 0x20) == U'x') {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == U'0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char32_t c : input) {
    bool valid = radix == 16 ? is_ascii_hex(c) : (is_ascii_digit(c) && (radix == 10 || c <= U'7'));
    if (!valid) return std::nullopt;
    value = value * radix + hex_value(c);
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

}  // namespace

bool ends_in_a_number(std::u32string_view domain) {
  auto parts = split_on_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::u32string_view last = parts.back();
  bool all_digits = !last.empty();
  for (char32_t c : last) all_digits = all_digits && is_ascii_digit(c);
  return all_digits || parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::u32string_view input) {
  auto parts = split_on_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift) out.push_back('.');
  }
  return out;
}

std::optional<Ipv6Address> parse_ipv6(std::u32string_view input) {
  Ipv6Address address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t i = 0;
  auto at = [&](std::size_t k) -> char32_t { return k < input.size() ? input[k] : 0; };
  if (at(0) == U':') {
    if (at(1) != U':') return std::nullopt;
    i = 2;
    compress = ++piece;
  }
  while (i < input.size()) {
    if (piece == 8) return std::nullopt;
    if (input[i] == U':') {
      if (compress) return std::nullopt;
      ++i;
      compress = ++piece;
      continue;
    }
    std::uint32_t value = 0;
    std::size_t length = 0;
    while (length < 4 && i < input.size() && is_ascii_hex(input[i])) {
      value = value * 16 + hex_value(input[i]);
      ++i;
      ++length;
    }
    if (at(i) == U'.') {
      if (length == 0) return std::nullopt;
      i -= length;
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (i < input.size()) {
        std::optional<std::uint32_t> ipv4_piece;
        if (numbers_seen > 0) {
          if (input[i] == U'.' && numbers_seen < 4) {
            ++i;
          } else {
            return std::nullopt;
          }
        }
        if (!is_ascii_digit(at(i))) return std::nullopt;
        while (i < input.size() && is_ascii_digit(input[i])) {
          std::uint32_t digit = input[i] - U'0';
          if (!ipv4_piece) {
            ipv4_piece = digit;
          } else if (*ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = *ipv4_piece * 10 + digit;
          }
          if (*ipv4_piece > 255) return std::nullopt;
          ++i;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(i) == U':') {
      ++i;
      if (i >= input.size()) return std::nullopt;
    } else if (i < input.size()) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // The first longest run of two or more zero pieces is written as "::".
  std::size_t best_start = 8, best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (i == best_start) {
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    std::string piece;
    std::uint16_t v = address[i];
    do {
      piece.insert(piece.begin(), kHex[v & 0xF]);
      v >>= 4;
    } while (v);
    out += piece;
    if (i != 7) out.push_back(':');
  }
  return out;
}

}  // namespace velk::url
