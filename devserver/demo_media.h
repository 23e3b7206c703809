#pragma once

#include <cstdint>
#include <string>

namespace velk::devserver {

// Sample files for the demo data, made on the spot.

// A PNG picture: a diagonal gradient between two colours (0xRRGGBB) with a light disc.
std::string make_png(int width, int height, std::uint32_t from, std::uint32_t to);
// A WAV clip: a short tune of sine tones, 16-bit mono.
std::string make_wav(double seconds);
// A one-page PDF document showing the given lines of ASCII text.
std::string make_pdf(const std::string& title, const std::string& line);

}  // namespace velk::devserver
