#include "host/net/commands.h"

#include <boost/asio/post.hpp>
#include <memory>

#include "host/core/proxy_port_cell.h"
#include "host/core/task_runtime.h"
#include "host/net/forward_request.h"
#include "host/net/media_proxy.h"
#include "host/net/remembered_port.h"
#include "host/net/upload_file.h"

namespace velk::net {
namespace {

std::function<void(Result<HttpResult>)> settle(ReplyPtr reply) {
  return [reply = std::move(reply)](Result<HttpResult> result) {
    if (result)
      reply->resolve(result->to_json());
    else
      reply->reject(result.error().text);
  };
}

void velk_fetch(std::string_view args_json, ReplyPtr reply) {
  auto args = decode_fetch_args(args_json);
  if (!args) return reply->reject(args.error().text);
  forward_request(curl_loop(), ClientPair::process_wide(),
                  ForwardSettings{.service = ServiceOrigin::built_in()}, std::move(*args),
                  settle(std::move(reply)));
}

// A file arrives as a JSON list of numbers, megabytes of text for a large file: it is decoded
// on the task runtime so the window stays responsive. Nothing is sent before decoding succeeds.
void velk_upload_file(std::string_view args_json, ReplyPtr reply) {
  boost::asio::post(task_runtime(), [text = std::string(args_json), reply = std::move(reply)] {
    auto args = decode_upload_args(text);
    if (!args) return reply->reject(args.error().text);
    upload_file(curl_loop(), ClientPair::process_wide(),
                UploadSettings{.service = ServiceOrigin::built_in()}, std::move(*args),
                settle(reply));
  });
}

}  // namespace

void register_commands(CommandTable& table) {
  table.add("velk_fetch", &velk_fetch);
  table.add("velk_upload_file", &velk_upload_file);
}

void spawn_media_proxy(std::filesystem::path port_file) {
  boost::asio::post(task_runtime(), [port_file = std::move(port_file)] {
    const std::uint16_t remembered = read_remembered_port(port_file);
    auto proxy = MediaProxy::start(
        proxy_curl_loops(), ClientPair::process_wide(),
        MediaProxySettings{.service = ServiceOrigin::built_in(), .preferred_port = remembered});
    if (!proxy) return;  // no proxy in this run: the port stays 0
    ProxyPortCell::instance().set(proxy.value()->port());
    if (proxy.value()->port() != remembered) remember_port(port_file, proxy.value()->port());
    static auto* running = new std::shared_ptr<MediaProxy>(proxy.value());  // for the whole run
    (void)running;
  });
}

}  // namespace velk::net
