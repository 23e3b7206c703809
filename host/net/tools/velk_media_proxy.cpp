// Runs the media proxy alone, for measurements and checks from outside the program:
//   velk-media-proxy --origin ORIGIN [--token TOKEN]
// Prints the proxy's port on the first line, then serves until it is killed.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "host/core/token_slot.h"
#include "host/net/curl_loop.h"
#include "host/net/media_proxy.h"

int main(int argc, char** argv) {
  std::string origin;
  std::string token;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--origin") == 0)
      origin = argv[i + 1];
    else if (std::strcmp(argv[i], "--token") == 0)
      token = argv[i + 1];
  }
  if (origin.empty() || origin.back() == '/') {
    std::fprintf(stderr, "usage: velk-media-proxy --origin SCHEME://HOST[:PORT] [--token TOKEN]\n");
    return 2;
  }
  velk::TokenSlot::instance().replace(token);
  auto proxy = velk::net::MediaProxy::start(velk::net::proxy_curl_loops(),
                                            velk::net::ClientPair::process_wide(),
                                            velk::net::MediaProxySettings{.service = {origin}});
  if (!proxy) {
    std::fprintf(stderr, "velk-media-proxy: %s\n", proxy.error().text.c_str());
    return 1;
  }
  std::printf("%u\n", static_cast<unsigned>(proxy.value()->port()));
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}
