/*
 * Generates small sample media in memory without outside libraries: an RGB PNG of a diagonal
 * gradient with a lighter disc, a mono 16-bit WAV of a repeating four-note tune with a fade-out,
 * and a one-page PDF holding a title and a line. The PNG is built from raw rows, each starting
 * with a filter byte. The rows are wrapped in a zlib stream of uncompressed deflate blocks ending
 * with an Adler-32 sum. Each chunk is framed by its length and a CRC-32. The PDF records each
 * object's byte offset to write its cross-reference table.
 */
#include "devserver/demo_media.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace velk::devserver {

namespace {

// Most significant byte first, as PNG lengths, sizes and checksums need.
void put_u32_be(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// Least significant byte first, as WAV fields and deflate block lengths need.
void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::uint32_t crc32(const std::string& data) {
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char byte : data) {
    crc ^= byte;
    // This computes the CRC bit by bit without a table. 0u - (crc & 1) is all ones only when the
    // low bit is set, so the polynomial is XORed in just then.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void png_chunk(std::string& out, const std::string& type, const std::string& data) {
  put_u32_be(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the chunk type and data but not the length field.
  const std::string typed = type + data;
  out += typed;
  put_u32_be(out, crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlib_stored(const std::string& data) {
  std::string out = "\x78\x01";
  // The Adler-32 sums run over the uncompressed data, and the result is appended big-endian after
  // the last block.
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  size_t at = 0;
  // The do-while gives empty data one final empty block. For example, 70000 bytes become a
  // non-final block of 65535 and then a final block of 4465.
  do {
    const size_t length = std::min<size_t>(65535, data.size() - at);
    out.push_back(at + length == data.size() ? 1 : 0);
    put_le(out, static_cast<std::uint32_t>(length), 2);
    // Each stored block carries its length and the length's one's complement, each as 16 bits.
    put_le(out, static_cast<std::uint32_t>(~length & 0xffff), 2);
    out.append(data, at, length);
    at += length;
  } while (at < data.size());
  put_u32_be(out, (b << 16) | a);
  return out;
}

int channel(std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xff); }

}  // namespace

std::string make_png(int width, int height, std::uint32_t from, std::uint32_t to) {
  std::string pixels;
  pixels.reserve(static_cast<size_t>(height) * (width * 3 + 1));
  // The disc is centred 70% across and 35% down, with a radius of 18% of the shorter side.
  const double cx = width * 0.7, cy = height * 0.35, radius = std::min(width, height) * 0.18;
  for (int y = 0; y < height; ++y) {
    pixels.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      // t runs from 0 at the top-left pixel to just under 1 at the bottom-right, blending from
      // into to.
      const double t = (static_cast<double>(x) / width + static_cast<double>(y) / height) / 2;
      const bool disc = std::hypot(x - cx, y - cy) < radius;
      for (int shift : {16, 8, 0}) {
        int value = static_cast<int>(channel(from, shift) * (1 - t) + channel(to, shift) * t);
        // This moves disc pixels two thirds of the way to white: a value of 0 becomes 170, and 255
        // stays 255.
        if (disc) value = (value + 255 * 2) / 3;
        pixels.push_back(static_cast<char>(value));
      }
    }
  }
  std::string header;
  put_u32_be(header, static_cast<std::uint32_t>(width));
  put_u32_be(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  std::string png = "\x89PNG\r\n\x1a\n";
  png_chunk(png, "IHDR", header);
  png_chunk(png, "IDAT", zlib_stored(pixels));
  png_chunk(png, "IEND", "");
  return png;
}

std::string make_wav(double seconds) {
  constexpr int kRate = 16000;
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  const int samples = static_cast<int>(seconds * kRate);
  std::string data;
  for (int i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The note changes every quarter second and the four notes repeat; for example, t = 0.6 picks
    // notes[2].
    const double note = notes[static_cast<int>(t * 4) % 4];
    // Volume falls linearly over the last eighth of a second; for example, 0.0625 s before the end
    // it is 0.5.
    const double fade = std::min(1.0, (seconds - t) * 8);
    put_le(data,
           static_cast<std::uint16_t>(
               static_cast<std::int16_t>(std::sin(2 * M_PI * note * t) * 9000 * fade)),
           2);
  }
  std::string wav = "RIFF";
  // 36 counts the bytes after this field up to the samples: "WAVE", the 24-byte fmt chunk and the
  // 8-byte data chunk header.
  put_le(wav, static_cast<std::uint32_t>(36 + data.size()), 4);
  wav += "WAVEfmt ";
  put_le(wav, 16, 4);
  put_le(wav, 1, 2);  // PCM
  put_le(wav, 1, 2);  // mono
  put_le(wav, kRate, 4);
  // Byte rate and block alignment follow from 16-bit mono: 2 bytes per sample, so 32000 bytes per
  // second.
  put_le(wav, kRate * 2, 4);
  put_le(wav, 2, 2);
  put_le(wav, 16, 2);
  wav += "data";
  put_le(wav, static_cast<std::uint32_t>(data.size()), 4);
  return wav + data;
}

std::string make_pdf(const std::string& title, const std::string& line) {
  // Title and line are placed inside PDF literal-string parentheses exactly as given.
  const std::string text =
      "BT /F1 24 Tf 72 720 Td (" + title + ") Tj /F1 12 Tf 0 -36 Td (" + line + ") Tj ET";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Objects are numbered from 1 in list order, so references such as "2 0 R" name the list's
    // second entry. Each offset is taken before its "obj" line is appended.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // Entry 0 is the free-list head, so the table and /Size count one more than the objects.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[24];
    // Each entry is 20 bytes: a 10-digit offset, the generation number, the n flag, then a space
    // and a newline.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace velk::devserver
