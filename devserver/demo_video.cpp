/*
 * Encodes a 3-second Ogg Theora clip in memory: 36 frames of 320x240 at 12 fps, showing a bar that
 * moves over a gradient. make_demo_video allocates the Theora encoder and writes the header
 * packets to Ogg pages. It then paints, encodes and pages out each frame, appending every finished
 * page to one string. drain moves pages from the Ogg stream into that string, either only complete
 * pages or everything pending.
 */
#include "devserver/demo_video.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <vector>

namespace velk::devserver {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFps = 12;
constexpr int kFrames = 36;

void append_page(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// With flush false, only complete pages come out and partial data stays buffered. With flush true,
// every buffered packet is forced onto pages.
void drain(ogg_stream_state& stream, std::string& out, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
    append_page(out, page);
}

th_info clip_info() {
  th_info info;
  th_info_init(&info);
  info.frame_width = kWidth;
  info.frame_height = kHeight;
  info.pic_width = kWidth;
  info.pic_height = kHeight;
  info.fps_numerator = kFps;
  info.fps_denominator = 1;
  info.aspect_numerator = 1;
  info.aspect_denominator = 1;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = TH_PF_420;
  info.quality = 40;
  info.keyframe_granule_shift = 6;
  return info;
}

// Luma gradient with a bright bar at a position that moves with the frame number.
void paint(int frame, std::vector<unsigned char>& y, std::vector<unsigned char>& cb,
           std::vector<unsigned char>& cr) {
  // The bar's left edge moves 320/36 columns per frame; frame 18, for example, gives 160. Near the
  // end, the 24-column bar runs past the right edge and the col loop clips it.
  const int bar = (frame * kWidth / kFrames) % kWidth;
  for (int row = 0; row < kHeight; ++row) {
    for (int col = 0; col < kWidth; ++col) {
      const bool on_bar = col >= bar && col < bar + 24;
      // Off the bar, luma runs from 40 on the top row to 159 on the bottom row.
      y[row * kWidth + col] = static_cast<unsigned char>(on_bar ? 235 : 40 + (row * 120) / kHeight);
    }
  }
  // The chroma planes are half width and half height (4:2:0). cb ramps with the column from 128 to
  // 167, and cr falls from 160 to 125 over the clip.
  for (int i = 0; i < (kWidth / 2) * (kHeight / 2); ++i) {
    cb[i] = static_cast<unsigned char>(128 + (i % (kWidth / 2)) / 4);
    cr[i] = static_cast<unsigned char>(160 - frame);
  }
}

}  // namespace

std::string make_demo_video() {
  th_info info = clip_info();
  th_enc_ctx* encoder = th_encode_alloc(&info);
  th_info_clear(&info);
  // Returns an empty string when the encoder cannot be allocated for these settings.
  if (!encoder) return {};
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x56454c4b);
  std::string out;
  th_comment comment;
  th_comment_init(&comment);
  ogg_packet packet;
  bool first = true;
  while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
    ogg_stream_packetin(&stream, &packet);
    if (first) drain(stream, out, true);  // the first header stands alone on its page
    first = false;
  }
  // Flushes the remaining headers so that the first frame starts on a fresh page.
  drain(stream, out, true);
  th_comment_clear(&comment);

  std::vector<unsigned char> y(kWidth * kHeight), cb(kWidth * kHeight / 4),
      cr(kWidth * kHeight / 4);
  th_ycbcr_buffer planes = {{kWidth, kHeight, kWidth, y.data()},
                            {kWidth / 2, kHeight / 2, kWidth / 2, cb.data()},
                            {kWidth / 2, kHeight / 2, kWidth / 2, cr.data()}};
  for (int frame = 0; frame < kFrames; ++frame) {
    paint(frame, y, cb, cr);
    th_encode_ycbcr_in(encoder, planes);
    // The true flag on the last frame tells the encoder the stream ends there.
    while (th_encode_packetout(encoder, frame == kFrames - 1, &packet) > 0) {
      ogg_stream_packetin(&stream, &packet);
      drain(stream, out, false);
    }
  }
  // Pushes out the final partial page.
  drain(stream, out, true);
  ogg_stream_clear(&stream);
  th_encode_free(encoder);
  return out;
}

}  // namespace velk::devserver
