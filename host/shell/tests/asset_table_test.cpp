#include "host/shell/asset_table.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <deque>
#include <vector>

#include "host/shell/mime_type.h"

namespace velk::shell {
namespace {

// A small embedded table built the way the build compresses the client.
class Fixture {
 public:
  void add(std::string_view path, std::string_view content) {
    auto& buffer = buffers_.emplace_back(ZSTD_compressBound(content.size()));
    auto size = ZSTD_compress(buffer.data(), buffer.size(), content.data(), content.size(), 3);
    buffer.resize(size);
    files_.push_back({path, buffer});
  }
  AssetTable table() const { return AssetTable(files_); }

 private:
  std::deque<std::vector<unsigned char>> buffers_;
  std::vector<EmbeddedFile> files_;
};

Fixture client_files() {
  Fixture f;
  f.add("/index.html", "<!doctype html><p>page");
  f.add("/assets/index-abc.js", "export {}");
  f.add("/docs.html", "<p>docs");
  f.add("/guide/index.html", "<p>guide");
  f.add("/logo.svg", "<svg/>");
  f.add("/my file.png", "\x89PNG\r\n\x1a\nrest");
  return f;
}

TEST(AssetTable, LooksUpInOrderAndFallsBackToThePage) {
  auto fixture = client_files();
  auto table = fixture.table();
  struct Case {
    const char* request;
    const char* body;
    const char* mime;
  } cases[] = {
      {"/", "<!doctype html><p>page", "text/html"},
      {"", "<!doctype html><p>page", "text/html"},
      {"/assets/index-abc.js", "export {}", "text/javascript"},
      {"/assets/index-abc.js/", "export {}", "text/javascript"},
      {"/docs", "<p>docs", "text/html"},
      {"/guide/", "<p>guide", "text/html"},
      {"/logo.svg", "<svg/>", "image/svg+xml"},
      {"/my%20file.png", "\x89PNG\r\n\x1a\nrest", "image/png"},
      {"/%6Cogo.svg", "<svg/>", "image/svg+xml"},
      {"/no/such/file", "<!doctype html><p>page", "text/html"},
  };
  for (const auto& c : cases) {
    auto asset = table.serve(c.request);
    ASSERT_TRUE(asset) << c.request;
    EXPECT_EQ(asset->bytes, c.body) << c.request;
    EXPECT_EQ(asset->mime_type, c.mime) << c.request;
  }
}

TEST(AssetTable, WithoutAPageAMissingFileIsAnError) {
  Fixture f;
  f.add("/logo.svg", "<svg/>");
  auto asset = f.table().serve("/missing%2Fthing/");
  ASSERT_FALSE(asset);
  EXPECT_EQ(asset.error().text, "asset not found: /missing/thing");
}

TEST(MimeType, FallsBackToContentThenOctetStream) {
  EXPECT_EQ(mime_type_for("/x.CSS", ""), "text/css");
  EXPECT_EQ(mime_type_for("/x", "\x89PNG\r\n\x1a\n"), "image/png");
  EXPECT_EQ(mime_type_for("/x", "  <!DOCTYPE html>"), "text/html");
  EXPECT_EQ(mime_type_for("/x", "<?xml version=\"1.0\"?><svg/>"), "image/svg+xml");
  EXPECT_EQ(mime_type_for("/x.bin", "\x01\x02"), "application/octet-stream");
}

}  // namespace
}  // namespace velk::shell
