// Saves one service file the way velk_download_file does: velk-bench-download ORIGIN PATH FOLDER
// Prints the saved file's path; exits 1 when the download fails.
#include <cstdio>
#include <future>

#include "host/net/download_file.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: velk-bench-download ORIGIN PATH FOLDER\n");
    return 2;
  }
  using namespace velk::net;
  std::promise<velk::Result<std::filesystem::path>> done;
  download_file(
      curl_loop(), ClientPair::process_wide(), DownloadSettings{.service = {argv[1]}},
      DownloadArgs{std::string(argv[1]) + argv[2], "bench.bin"}, argv[3], nullptr,
      [&](velk::Result<std::filesystem::path> saved) { done.set_value(std::move(saved)); });
  auto saved = done.get_future().get();
  if (!saved) {
    std::fprintf(stderr, "%s\n", saved.error().text.c_str());
    return 1;
  }
  std::printf("%s\n", saved->c_str());
}
