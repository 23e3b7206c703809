#pragma once

#include <chrono>
#include <future>
#include <stdexcept>

#include "host/net/forward_request.h"
#include "host/net/upload_file.h"

namespace velk::net::testing {

// Runs one velk_fetch to its end and returns what the page would get.
inline Result<HttpResult> fetch_now(FetchArgs args, ForwardSettings settings,
                                    ClientPair clients = ClientPair::process_wide()) {
  std::promise<Result<HttpResult>> answer;
  forward_request(curl_loop(), std::move(clients), settings, std::move(args),
                  [&](Result<HttpResult> result) { answer.set_value(std::move(result)); });
  auto future = answer.get_future();
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
    throw std::runtime_error("velk_fetch never settled");
  return future.get();
}

inline Result<HttpResult> upload_now(UploadArgs args, UploadSettings settings,
                                     ClientPair clients = ClientPair::process_wide()) {
  std::promise<Result<HttpResult>> answer;
  upload_file(curl_loop(), std::move(clients), settings, std::move(args),
              [&](Result<HttpResult> result) { answer.set_value(std::move(result)); });
  auto future = answer.get_future();
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
    throw std::runtime_error("velk_upload_file never settled");
  return future.get();
}

}  // namespace velk::net::testing
