#pragma once

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/net/http_client.h"
#include "host/net/outgoing_request.h"

namespace velk::net {

class EasyOptions;

// Status and header lines of the answer an exchange ended with (after redirects).
struct ResponseHead {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent, values trimmed

  // The first value of header `name` (compared without case), or nullptr.
  const std::string* find(std::string_view name) const;
};

// How a transfer ended. `answered` says whether an answer head had arrived: a failure before it
// is a failure to reach the server, one after it a failure to read the answer.
struct TransferEnd {
  bool answered = false;
  bool ok = false;
  std::string description;  // curl's one-line description of the failure
  // Whether any of the request may have gone out: false only when the attempt surely ended
  // before it was sent (no name, no connection, no proxy, no TLS, or an unusable request).
  bool maybe_sent = true;
};

// Callbacks of one transfer, all called on the curl loop's strand.
struct TransferEvents {
  std::function<void(const ResponseHead&)> on_head;
  // Returns false to pause the transfer; the same bytes come again once it is resumed.
  std::function<bool(std::string_view)> on_body;
  std::function<void(TransferEnd)> on_end;
};

// One attempt of one request through one client: a curl easy handle and its callbacks.
class Transfer {
 public:
  Transfer(const HttpClient& client, OutgoingRequest request, TransferEvents events);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  CURL* easy() const { return easy_; }
  // A failure found while building the request (bad URL, bad header value); empty when none.
  const std::string& setup_error() const { return setup_error_; }

  // Called by the loop when curl reports the transfer done.
  void finish(CURLcode code);
  // Called by the loop when it had to drop the transfer before curl finished it.
  void abandon(std::string reason);

 private:
  static size_t on_header_line(char* data, size_t size, size_t count, void* self);
  static size_t on_body_bytes(char* data, size_t size, size_t count, void* self);
  static size_t on_read_body(char* out, size_t size, size_t count, void* self);
  static int on_seek_body(void* self, curl_off_t offset, int origin);
  Result<void> set_options(const HttpClient& client);
  Result<void> list_headers();
  bool append_header(const char* line);
  void set_method(EasyOptions& options);
  void deliver_head();
  std::string describe(CURLcode code) const;
  bool maybe_sent(CURLcode code) const;

  CURL* easy_;
  curl_slist* header_list_ = nullptr;
  OutgoingRequest request_;
  TransferEvents events_;
  std::string setup_error_;
  char error_buffer_[CURL_ERROR_SIZE] = {};
  ResponseHead head_;
  bool location_seen_ = false;
  bool head_delivered_ = false;
};

}  // namespace velk::net
