#include "host/shell/gtk/upload_endpoint.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/token_slot.h"
#include "host/net/ordered_pieces.h"
#include "host/net/upload_call.h"
#include "host/shell/backend/main_thread.h"
#include "host/shell/backend/page_bridge.h"
#include "host/shell/gtk/app_scheme.h"
#include "host/shell/gtk/bridge_secret.h"
#include "host/shell/gtk/scheme_response.h"
#include "host/shell/gtk/shell_state.h"

namespace velk::shell {
namespace {

constexpr const char* kSecretHeader = "X-Velk-Secret";
constexpr gsize kMaxPieceBytes = 4 << 20;
constexpr std::size_t kMaxWaitingBytes = 4 * kMaxPieceBytes;
constexpr int kMorePlease = 202;
constexpr int kGone = 410;

// One upload between its first piece and its answer. Main thread only. Every piece's request is
// held until its bytes are in the pipe and the pipe has room; once the whole file is in, the
// last one held waits for the answer.
struct Upload {
  Upload(std::shared_ptr<net::BodyPipe> pipe, std::optional<std::uint32_t> progress_channel)
      : pipe(pipe), pieces(pipe, kMaxWaitingBytes), progress_channel(progress_channel) {}

  std::shared_ptr<net::BodyPipe> pipe;
  net::OrderedPieces pieces;
  std::optional<std::uint32_t> progress_channel;
  int last_percent = -1;
  std::map<std::uint64_t, WebKitURISchemeRequest*> early;  // pieces waiting for their turn
  std::vector<WebKitURISchemeRequest*> held;               // pieces in the pipe
  std::optional<Result<net::HttpResult>> answer;
  std::vector<char> scratch;
};

std::map<std::string, std::shared_ptr<Upload>>& uploads() {
  static std::map<std::string, std::shared_ptr<Upload>> running;
  return running;
}

void finish_text(WebKitURISchemeRequest* request, int status, const std::string& text) {
  finish_with_bytes(request, status, "text/plain; charset=utf-8", text);
}

void finish_answer(WebKitURISchemeRequest* request, const Result<net::HttpResult>& answer) {
  if (answer)
    finish_with_bytes(request, 200, "application/json", answer->to_json());
  else
    finish_text(request, 500, answer.error().text);
}

// Answers a held request and lets it go.
void release(WebKitURISchemeRequest* request, const Upload& upload, int status) {
  if (upload.answer)
    finish_answer(request, *upload.answer);
  else
    finish_text(request, status, "");
  g_object_unref(request);
}

// Answers every request the upload holds.
void release_all(Upload& upload, int status) {
  for (auto& [offset, request] : std::exchange(upload.early, {})) release(request, upload, status);
  for (auto* request : std::exchange(upload.held, {})) release(request, upload, status);
}

// Lets the page go on where it may: with the answer, once there is room, or (when the whole file
// is in) all but one request, which waits for the answer.
void settle(const std::string& id, Upload& upload) {
  if (upload.answer) {
    release_all(upload, 200);
    uploads().erase(id);
  } else if (upload.pipe->pushed() == upload.pipe->size()) {
    while (upload.held.size() > 1) {
      release(upload.held.front(), upload, kMorePlease);
      upload.held.erase(upload.held.begin());
    }
  } else if (upload.pipe->has_room()) {
    for (auto* request : std::exchange(upload.held, {})) release(request, upload, kMorePlease);
  }
}

WebKitURISchemeRequest* keep(WebKitURISchemeRequest* request) {
  return WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
}

net::UploadCall read_call(WebKitURISchemeRequest* request) {
  net::UploadCall call;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  call.method = method ? method : "";
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request))
    if (const char* secret = soup_message_headers_get_one(headers, kSecretHeader))
      call.secret = secret;
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  call.from_app_page =
      view && view == shell_state().main_view && is_app_page_uri(webkit_web_view_get_uri(view));
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  const char* query = uri ? g_uri_get_query(uri) : nullptr;
  if (GHashTable* params =
          query ? g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr) : nullptr) {
    GHashTableIter iter;
    gpointer key, value;
    g_hash_table_iter_init(&iter, params);
    while (g_hash_table_iter_next(&iter, &key, &value))
      call.params[static_cast<const char*>(key)] = static_cast<const char*>(value);
    g_hash_table_unref(params);
  }
  if (uri) g_uri_unref(uri);
  return call;
}

// The request's body, which the page sends as an array buffer: a piece of the file of at most
// `limit` bytes. It is read through `scratch`, which is reused, so that each piece does not
// allocate and clear the largest size a piece may have.
std::optional<std::string> read_piece(WebKitURISchemeRequest* request, std::uint64_t limit,
                                      std::vector<char>& scratch) {
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  if (!body) return std::string();
  scratch.resize(kMaxPieceBytes + 1);
  gsize wanted = std::min<std::uint64_t>(limit, kMaxPieceBytes) + 1;
  gsize read = 0;
  bool ok = g_input_stream_read_all(body, scratch.data(), wanted, &read, nullptr, nullptr);
  g_object_unref(body);
  if (!ok || read == wanted) return std::nullopt;
  return std::string(scratch.data(), read);
}

// At most once per percent, so even a large file sends some hundred messages.
void report_progress(Upload& upload) {
  if (!upload.progress_channel || upload.pipe->size() == 0) return;
  std::uint64_t sent = upload.pipe->pushed();
  auto percent = static_cast<int>(sent * 100 / upload.pipe->size());
  if (percent == upload.last_percent) return;
  upload.last_percent = percent;
  page_channel_sender()(*upload.progress_channel,
                        net::upload_progress_json(sent, upload.pipe->size()));
}

Result<std::shared_ptr<Upload>> start_upload(const net::UploadCall& call, const std::string& id) {
  auto accepted = net::accept_upload_call(call, bridge_secret(), net::ServiceOrigin::built_in(),
                                          TokenSlot::instance().read());
  if (!accepted) return accepted.error();
  auto pipe = std::make_shared<net::BodyPipe>(accepted->size, 2 * kMaxPieceBytes);
  auto upload = std::make_shared<Upload>(pipe, accepted->progress_channel);
  std::weak_ptr<Upload> weak = upload;
  pipe->set_on_room([id, weak] {
    post_to_main([id, weak] {
      if (auto upload = weak.lock()) settle(id, *upload);
    });
  });
  net::upload_stream(net::curl_loop(), net::ClientPair::process_wide(),
                     net::UploadSettings{.service = net::ServiceOrigin::built_in()},
                     std::move(accepted->upload), pipe, [id, weak](Result<net::HttpResult> answer) {
                       post_to_main([id, weak, answer = std::move(answer)]() mutable {
                         auto upload = weak.lock();
                         if (!upload) return;
                         upload->answer = std::move(answer);
                         if (!upload->held.empty() || !upload->early.empty()) settle(id, *upload);
                       });
                     });
  uploads()[id] = upload;
  return upload;
}

void take_piece(WebKitURISchemeRequest* request, const net::UploadCall& call, const std::string& id,
                Upload& upload) {
  auto offset = net::piece_offset(call);
  auto piece = offset && *offset <= upload.pipe->size()
                   ? read_piece(request, upload.pipe->size() - *offset, upload.scratch)
                   : std::nullopt;
  auto pushed = piece ? upload.pieces.add(*offset, std::move(*piece))
                      : Result<std::vector<std::uint64_t>>(Error{});
  if (!pushed) {
    upload.pipe->fail("the file arrived out of order");
    return finish_text(request, 500, "Ошибка загрузки файла: the file arrived out of order");
  }
  if (pushed->empty()) upload.early[*offset] = keep(request);
  for (std::uint64_t done : *pushed)
    upload.held.push_back(done == *offset ? keep(request) : upload.early.extract(done).mapped());
  report_progress(upload);
  if (upload.pipe->pushed() == upload.pipe->size()) upload.pipe->close();
  settle(id, upload);
}

}  // namespace

void serve_upload(WebKitURISchemeRequest* request) {
  net::UploadCall call = read_call(request);
  if (!net::is_app_call(call, bridge_secret()))
    return finish_text(request, 403, net::kUploadRefusal);
  auto id_param = call.params.find("id");
  if (id_param == call.params.end())
    return finish_text(request, 500,
                       "invalid args for command `velk_upload_file`: missing field `id`");
  const std::string id = id_param->second;
  auto found = uploads().find(id);
  if (call.params.count("cancel")) {
    if (found != uploads().end()) {
      found->second->pipe->fail("cancelled");
      release_all(*found->second, 500);
      uploads().erase(found);
    }
    return finish_text(request, kMorePlease, "");
  }
  if (found != uploads().end()) {
    std::shared_ptr<Upload> upload = found->second;  // outlives its entry, which may go
    return take_piece(request, call, id, *upload);
  }
  // A piece of an upload that has ended (answered, failed or cancelled) while it was on its way.
  if (call.params.count("url") == 0) return finish_text(request, kGone, "");
  auto started = start_upload(call, id);
  if (!started) return finish_text(request, 500, started.error().text);
  take_piece(request, call, id, **started);
}

}  // namespace velk::shell
