// Times velk_fetch against one server: velk-bench-fetch URL COUNT
// Prints the mean time per call in microseconds (calls one after another, as the page's
// awaited calls do).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "host/net/curl_loop.h"
#include "host/net/forward_request.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velk-bench-fetch URL COUNT\n");
    return 2;
  }
  using namespace velk::net;
  const int count = std::atoi(argv[2]);
  ForwardSettings settings{.service = {"http://127.0.0.1"}};
  auto call = [&] {
    std::promise<bool> done;
    forward_request(curl_loop(), ClientPair::process_wide(), settings,
                    FetchArgs{"GET", argv[1], "bench-token", std::nullopt},
                    [&](velk::Result<HttpResult> result) { done.set_value(result.ok()); });
    return done.get_future().get();
  };
  if (!call()) return 1;  // warm-up: clients built, connection open
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i)
    if (!call()) return 1;
  std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  std::printf("%.1f\n", spent.count() / count);
}
