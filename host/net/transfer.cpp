#include "host/net/transfer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/core/ascii_case.h"
#include "host/net/curl_options.h"

namespace velk::net {
namespace {

constexpr long kReceiveBufferBytes = 128 * 1024;

std::string_view trim_blanks(std::string_view text) {
  auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Only absolute http and https URLs are sent; curl alone would guess a scheme for "host/path".
std::string check_url(const std::string& url) {
  CURLU* parsed = curl_url();
  if (!parsed) return "out of memory";
  std::string problem;
  CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
  if (rc != CURLUE_OK) {
    problem = std::string("invalid URL: ") + curl_url_strerror(rc);
  } else {
    char* scheme = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
        (strcmp(scheme, "http") != 0 && strcmp(scheme, "https") != 0))
      problem = "invalid URL: unsupported scheme";
    curl_free(scheme);
  }
  curl_url_cleanup(parsed);
  return problem;
}

bool has_valid_header_values(const std::vector<std::string>& headers) {
  return std::all_of(headers.begin(), headers.end(), [](const std::string& line) {
    auto colon = line.find(':');
    return colon != std::string::npos &&
           is_valid_header_value(std::string_view(line).substr(colon + 1));
  });
}

}  // namespace

const std::string* ResponseHead::find(std::string_view name) const {
  for (const auto& [header, value] : headers)
    if (equals_ignoring_case(header, name)) return &value;
  return nullptr;
}

Transfer::Transfer(const HttpClient& client, OutgoingRequest request, TransferEvents events)
    : easy_(curl_easy_init()), request_(std::move(request)), events_(std::move(events)) {
  if (!easy_) std::abort();  // out of memory
  setup_error_ = check_url(request_.url);
  if (setup_error_.empty() && !has_valid_header_values(request_.headers))
    setup_error_ = "invalid header value";
  if (!setup_error_.empty()) return;
  if (auto set = set_options(client); !set) setup_error_ = set.error().text;
}

Result<void> Transfer::set_options(const HttpClient& client) {
  if (auto applied = client.apply(easy_, request_.url); !applied) return applied;
  EasyOptions options(easy_);
  options.set(CURLOPT_URL, request_.url.c_str())
      .set(CURLOPT_PRIVATE, this)
      .set(CURLOPT_ERRORBUFFER, error_buffer_)
      .set(CURLOPT_BUFFERSIZE, kReceiveBufferBytes)
      .set(CURLOPT_HEADERFUNCTION, &Transfer::on_header_line)
      .set(CURLOPT_HEADERDATA, this)
      .set(CURLOPT_WRITEFUNCTION, &Transfer::on_body_bytes)
      .set(CURLOPT_WRITEDATA, this);
  if (request_.timeout.count() > 0) {
    options.set(CURLOPT_TIMEOUT_MS, static_cast<long>(request_.timeout.count()));
  } else if (request_.stall_limit.count() > 0) {
    // Under 1 byte/s for that long; time spent paused is not counted.
    options.set(CURLOPT_LOW_SPEED_LIMIT, 1L)
        .set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(request_.stall_limit.count()));
  }
  if (auto listed = list_headers(); !listed) return listed;
  options.set(CURLOPT_HTTPHEADER, header_list_);
  set_method(options);
  return options.result();
}

Result<void> Transfer::list_headers() {
  for (const auto& line : request_.headers)
    if (!append_header(line.c_str())) return Error{"out of memory"};
  if (!append_header("Expect:")) return Error{"out of memory"};  // no "Expect: 100-continue" either
  return {};
}

bool Transfer::append_header(const char* line) {
  curl_slist* longer = curl_slist_append(header_list_, line);
  if (longer) header_list_ = longer;
  return longer != nullptr;
}

void Transfer::set_method(EasyOptions& options) {
  if (request_.body_source) {
    options.set(CURLOPT_POST, 1L)
        .set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body_source->size()))
        .set(CURLOPT_READFUNCTION, &Transfer::on_read_body)
        .set(CURLOPT_READDATA, this)
        .set(CURLOPT_SEEKFUNCTION, &Transfer::on_seek_body)
        .set(CURLOPT_SEEKDATA, this)
        .set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
  } else if (request_.body) {
    options.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body->size()))
        .set(CURLOPT_POSTFIELDS, request_.body->data())
        .set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
  } else if (request_.method == "GET") {
    options.set(CURLOPT_HTTPGET, 1L);
  } else if (request_.method == "HEAD") {
    options.set(CURLOPT_NOBODY, 1L);
  } else {
    options.set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
  }
}

Transfer::~Transfer() {
  curl_easy_cleanup(easy_);
  curl_slist_free_all(header_list_);
}

size_t Transfer::on_header_line(char* data, size_t size, size_t count, void* self_ptr) {
  auto* self = static_cast<Transfer*>(self_ptr);
  std::string_view line(data, size * count);
  if (self->head_delivered_) return line.size();  // trailers after the body are skipped
  if (line.starts_with("HTTP/")) {
    self->head_ = ResponseHead{};
    self->location_seen_ = false;
    return line.size();
  }
  if (trim_blanks(line).empty()) {
    long status = 0;
    curl_easy_getinfo(self->easy_, CURLINFO_RESPONSE_CODE, &status);
    self->head_.status = static_cast<int>(status);
    bool interim = status < 200;
    bool redirect_followed = self->location_seen_ && status / 100 == 3 && status != 304;
    if (!interim && !redirect_followed) self->deliver_head();
    return line.size();
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return line.size();
  std::string_view name = line.substr(0, colon);
  if (equals_ignoring_case(name, "location")) self->location_seen_ = true;
  self->head_.headers.emplace_back(name, trim_blanks(line.substr(colon + 1)));
  return line.size();
}

size_t Transfer::on_body_bytes(char* data, size_t size, size_t count, void* self_ptr) {
  auto* self = static_cast<Transfer*>(self_ptr);
  if (!self->head_delivered_) self->deliver_head();
  if (self->events_.on_body && !self->events_.on_body(std::string_view(data, size * count)))
    return CURL_WRITEFUNC_PAUSE;
  return size * count;
}

size_t Transfer::on_read_body(char* out, size_t size, size_t count, void* self_ptr) {
  return static_cast<Transfer*>(self_ptr)->request_.body_source->read(out, size * count);
}

int Transfer::on_seek_body(void* self_ptr, curl_off_t offset, int origin) {
  auto* self = static_cast<Transfer*>(self_ptr);
  bool to_start = offset == 0 && origin == SEEK_SET;
  return to_start && self->request_.body_source->rewind() ? CURL_SEEKFUNC_OK
                                                          : CURL_SEEKFUNC_CANTSEEK;
}

void Transfer::deliver_head() {
  head_delivered_ = true;
  if (events_.on_head) events_.on_head(head_);
}

void Transfer::finish(CURLcode code) {
  if (code == CURLE_OK && !head_delivered_) {
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    head_.status = static_cast<int>(status);
    deliver_head();
  }
  TransferEnd end{.answered = head_delivered_, .ok = code == CURLE_OK, .description = {}};
  if (!end.ok) {
    end.description = describe(code);
    end.maybe_sent = head_delivered_ || maybe_sent(code);
  }
  if (events_.on_end) events_.on_end(std::move(end));
}

void Transfer::abandon(std::string reason) {
  TransferEnd end{.answered = head_delivered_, .ok = false, .description = std::move(reason)};
  if (events_.on_end) events_.on_end(std::move(end));
}

bool Transfer::maybe_sent(CURLcode code) const {
  if (!setup_error_.empty()) return false;
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_PROXY:
      return false;
    default:
      break;
  }
  // A timeout or a broken connection before curl got to send the request (still connecting, or
  // in the proxy or TLS handshake) has sent nothing either.
  curl_off_t pretransfer = 0;
  long request_bytes = 0;
  if (curl_easy_getinfo(easy_, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) != CURLE_OK ||
      curl_easy_getinfo(easy_, CURLINFO_REQUEST_SIZE, &request_bytes) != CURLE_OK)
    return true;
  return pretransfer > 0 || request_bytes > 0;
}

std::string Transfer::describe(CURLcode code) const {
  if (!setup_error_.empty()) return setup_error_;
  return error_buffer_[0] ? std::string(error_buffer_) : std::string(curl_easy_strerror(code));
}

}  // namespace velk::net
