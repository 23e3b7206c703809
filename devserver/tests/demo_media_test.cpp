// The generated demo files must be what their media types promise.
#include "devserver/demo_media.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "devserver/demo_video.h"

namespace velk::devserver {
namespace {

// Decodes every frame of an Ogg Theora stream; the number of frames, or -1 on a broken stream.
int decoded_frames(const std::string& file) {
  // The whole file is copied into the sync buffer in one step, so pages are then pulled out
  // without any further reads.
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
  std::copy(file.begin(), file.end(), buffer);
  ogg_sync_wrote(&sync, static_cast<long>(file.size()));
  ogg_stream_state stream;
  bool started = false;
  th_info info;
  th_comment comment;
  th_setup_info* setup = nullptr;
  th_dec_ctx* decoder = nullptr;
  th_info_init(&info);
  th_comment_init(&comment);
  int frames = 0;
  bool broken = false;
  ogg_page page;
  while (!broken && ogg_sync_pageout(&sync, &page) == 1) {
    // The stream state is created once, from the serial number of the first page.
    if (!started) ogg_stream_init(&stream, ogg_page_serialno(&page));
    started = true;
    ogg_stream_pagein(&stream, &page);
    ogg_packet packet;
    while (!broken && ogg_stream_packetout(&stream, &packet) == 1) {
      // Until a decoder exists, each packet goes to header parsing. A negative result marks the
      // stream broken, and a positive one means another header. Zero means the first video packet:
      // the decoder is allocated and that packet is decoded as a frame.
      if (!decoder) {
        const int header = th_decode_headerin(&info, &comment, &setup, &packet);
        if (header < 0) broken = true;
        if (header == 0) decoder = th_decode_alloc(&info, setup);
        if (header == 0) frames += th_decode_packetin(decoder, &packet, nullptr) == 0;
      } else {
        const int result = th_decode_packetin(decoder, &packet, nullptr);
        if (result < 0) broken = true;
        // A duplicate-frame packet counts as a frame as well.
        frames += result == 0 || result == TH_DUPFRAME;
      }
    }
  }
  if (decoder) th_decode_free(decoder);
  th_setup_free(setup);
  th_comment_clear(&comment);
  th_info_clear(&info);
  if (started) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  // A stream whose headers never complete has no decoder, so it also returns -1.
  return broken || !decoder ? -1 : frames;
}

// The demo clip must decode to exactly 36 frames.
TEST(DevserverDemoMedia, VideoIsADecodableTheoraClip) { EXPECT_EQ(decoded_frames(make_demo_video()), 36); }

TEST(DevserverDemoMedia, FilesCarryTheirFormatsSignature) {
  // An 8x4 image in two colours. IEND must be the chunk type in the final 12 bytes: 4 type bytes
  // followed by a 4-byte CRC.
  const std::string png = make_png(8, 4, 0x000000, 0xffffff);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
  const std::string wav = make_wav(0.5);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.size(), 44u + 16000u);  // half a second of 16-bit samples at 16 kHz
  const std::string pdf = make_pdf("Title", "Line");
  // A PDF must start with its version header and contain the startxref marker that points readers
  // to its cross-reference table.
  EXPECT_EQ(pdf.substr(0, 8), "%PDF-1.4");
  EXPECT_NE(pdf.find("startxref"), std::string::npos);
}

}  // namespace
}  // namespace velk::devserver
