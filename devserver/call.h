#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velk::devserver {

// A new message to announce on the event stream once its transaction has committed.
struct MessageEvent {
  std::int64_t conversation_id = 0;
  std::int64_t sender_id = 0;
  std::vector<std::int64_t> member_ids;
  nlohmann::json record;  // as the sender sees it; `is_own` is set per recipient
};

// One request as the handlers see it: no transport types, only what they read.
struct Call {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::map<std::string, std::string> query;    // percent-decoded
  std::string body;
  std::vector<std::string> params;  // the path's captured segments, percent-decoded

  std::int64_t user_id = 0;  // the signed-in user, once authenticated
  std::string device_id;
  std::vector<MessageEvent> events;
  std::vector<std::string> obsolete_files;  // removed once the transaction has committed

  std::string header(const std::string& lower_name) const {
    auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
  }
  std::optional<std::string> query_value(const std::string& name) const {
    auto it = query.find(name);
    if (it == query.end()) return std::nullopt;
    return it->second;
  }
};

// JSON text of a value; bytes that are not UTF-8 (a file name as uploaded, say) become U+FFFD
// instead of failing the answer.
inline std::string to_json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A file region to send as an answer's body.
struct FileSlice {
  std::string path;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// A handler's answer.
struct Reply {
  unsigned status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<FileSlice> file;

  static Reply json(const nlohmann::json& value, unsigned status = 200) {
    Reply reply;
    reply.status = status;
    reply.body = to_json_text(value);
    return reply;
  }
  static Reply error(unsigned status, const std::string& detail) {
    return json({{"detail", detail}}, status);
  }
  static Reply ok() { return json(nlohmann::json::object()); }
};

}  // namespace velk::devserver
