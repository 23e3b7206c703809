// The basic URL parser of the URL standard (without state override), one method per state.
#include <limits>

#include "host/url/code_points.h"
#include "host/url/host_parser.h"
#include "host/url/parse_error.h"
#include "host/url/percent_encoding.h"
#include "host/url/scheme.h"
#include "host/url/url.h"

namespace velk::url {
namespace {

constexpr char32_t kEof = 0xFFFFFFFF;

enum class State {
  kSchemeStart,
  kScheme,
  kNoScheme,
  kSpecialRelativeOrAuthority,
  kPathOrAuthority,
  kRelative,
  kRelativeSlash,
  kSpecialAuthoritySlashes,
  kSpecialAuthorityIgnoreSlashes,
  kAuthority,
  kHost,
  kPort,
  kFile,
  kFileSlash,
  kFileHost,
  kPathStart,
  kPath,
  kOpaquePath,
  kQuery,
  kFragment,
};

bool is_c0_or_space(char32_t c) { return c <= 0x20; }
bool is_tab_or_newline(char32_t c) { return c == U'\t' || c == U'\n' || c == U'\r'; }

std::u32string clean_input(std::u32string_view raw) {
  while (!raw.empty() && is_c0_or_space(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && is_c0_or_space(raw.back())) raw.remove_suffix(1);
  std::u32string out;
  out.reserve(raw.size());
  for (char32_t c : raw) {
    if (!is_tab_or_newline(c)) out.push_back(c);
  }
  return out;
}

bool is_windows_drive_letter(std::u32string_view s, bool normalized_only = false) {
  return s.size() == 2 && is_ascii_alpha(s[0]) &&
         (s[1] == U':' || (!normalized_only && s[1] == U'|'));
}

bool is_windows_drive_letter(std::string_view s, bool normalized_only = false) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || (!normalized_only && s[1] == '|'));
}

bool starts_with_windows_drive_letter(std::u32string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  return s.size() == 2 || std::u32string_view(U"/\\?#").find(s[2]) != std::u32string_view::npos;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) {
      return false;
    }
  }
  return true;
}

bool is_single_dot(std::string_view s) { return s == "." || equals_ignoring_case(s, "%2e"); }

bool is_double_dot(std::string_view s) {
  return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
         equals_ignoring_case(s, "%2e%2e");
}

class Parser {
 public:
  Parser(std::u32string input, const Url* base) : input_(std::move(input)), base_(base) {}

  Result<Url> run() {
    for (pointer_ = 0;; ++pointer_) {
      char32_t c = at(pointer_);
      if (auto failure = step(c)) return Error{failure};
      if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) break;
    }
    return std::move(url_);
  }

 private:
  using Outcome = const char*;  // a failure reason, or nullptr to go on

  char32_t at(std::ptrdiff_t i) const {
    return i >= 0 && i < static_cast<std::ptrdiff_t>(input_.size()) ? input_[i] : kEof;
  }
  std::u32string_view remaining() const {
    auto next = static_cast<std::size_t>(pointer_ + 1);
    return next < input_.size() ? std::u32string_view(input_).substr(next) : U"";
  }
  std::u32string_view from_pointer() const {
    auto here = static_cast<std::size_t>(pointer_);
    return here < input_.size() ? std::u32string_view(input_).substr(here) : U"";
  }
  bool special() const { return url_.is_special(); }
  bool is_slash(char32_t c) const { return c == U'/' || (special() && c == U'\\'); }
  bool ends_authority(char32_t c) const {
    return c == kEof || c == U'/' || c == U'?' || c == U'#' || (special() && c == U'\\');
  }
  void back_up() { --pointer_; }
  void shorten_path() {
    auto& path = url_.path;
    if (url_.scheme == "file" && path.size() == 1 && is_windows_drive_letter(path[0], true)) {
      return;
    }
    if (!path.empty()) path.pop_back();
  }
  void begin_query() {
    url_.query = "";
    state_ = State::kQuery;
  }
  void begin_fragment() {
    url_.fragment = "";
    state_ = State::kFragment;
  }

  Outcome step(char32_t c) {
    switch (state_) {
      case State::kSchemeStart:
        return scheme_start(c);
      case State::kScheme:
        return scheme(c);
      case State::kNoScheme:
        return no_scheme(c);
      case State::kSpecialRelativeOrAuthority:
        return special_relative_or_authority(c);
      case State::kPathOrAuthority:
        return path_or_authority(c);
      case State::kRelative:
        return relative(c);
      case State::kRelativeSlash:
        return relative_slash(c);
      case State::kSpecialAuthoritySlashes:
        return special_authority_slashes(c);
      case State::kSpecialAuthorityIgnoreSlashes:
        return special_authority_ignore_slashes(c);
      case State::kAuthority:
        return authority(c);
      case State::kHost:
        return host(c);
      case State::kPort:
        return port(c);
      case State::kFile:
        return file(c);
      case State::kFileSlash:
        return file_slash(c);
      case State::kFileHost:
        return file_host(c);
      case State::kPathStart:
        return path_start(c);
      case State::kPath:
        return path(c);
      case State::kOpaquePath:
        return opaque_path(c);
      case State::kQuery:
        return query(c);
      case State::kFragment:
        return fragment(c);
    }
    return nullptr;
  }

  Outcome scheme_start(char32_t c) {
    if (c != kEof && is_ascii_alpha(c)) {
      buffer_.push_back(ascii_lower(c));
      state_ = State::kScheme;
    } else {
      state_ = State::kNoScheme;
      back_up();
    }
    return nullptr;
  }

  Outcome scheme(char32_t c) {
    if (c != kEof && (is_ascii_alphanumeric(c) || c == U'+' || c == U'-' || c == U'.')) {
      buffer_.push_back(ascii_lower(c));
      return nullptr;
    }
    if (c != U':') {
      buffer_.clear();
      state_ = State::kNoScheme;
      pointer_ = -1;  // start over from the first code point
      return nullptr;
    }
    url_.scheme = encode_utf8(buffer_);
    buffer_.clear();
    if (url_.scheme == "file") {
      state_ = State::kFile;
    } else if (special() && base_ && base_->scheme == url_.scheme) {
      state_ = State::kSpecialRelativeOrAuthority;
    } else if (special()) {
      state_ = State::kSpecialAuthoritySlashes;
    } else if (!remaining().empty() && remaining()[0] == U'/') {
      state_ = State::kPathOrAuthority;
      ++pointer_;
    } else {
      url_.opaque_path = "";
      state_ = State::kOpaquePath;
    }
    return nullptr;
  }

  Outcome no_scheme(char32_t c) {
    if (!base_) return kRelativeWithoutBase;
    if (base_->has_opaque_path()) {
      if (c != U'#') return kRelativeWithOpaqueBase;
      url_.scheme = base_->scheme;
      url_.opaque_path = base_->opaque_path;
      url_.query = base_->query;
      begin_fragment();
      return nullptr;
    }
    state_ = base_->scheme == "file" ? State::kFile : State::kRelative;
    back_up();
    return nullptr;
  }

  Outcome special_relative_or_authority(char32_t c) {
    if (c == U'/' && !remaining().empty() && remaining()[0] == U'/') {
      state_ = State::kSpecialAuthorityIgnoreSlashes;
      ++pointer_;
    } else {
      state_ = State::kRelative;
      back_up();
    }
    return nullptr;
  }

  Outcome path_or_authority(char32_t c) {
    if (c == U'/') {
      state_ = State::kAuthority;
    } else {
      state_ = State::kPath;
      back_up();
    }
    return nullptr;
  }

  void copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
  }

  Outcome relative(char32_t c) {
    url_.scheme = base_->scheme;
    if (is_slash(c)) {
      state_ = State::kRelativeSlash;
      return nullptr;
    }
    copy_authority_from_base();
    url_.path = base_->path;
    url_.query = base_->query;
    if (c == U'?') {
      begin_query();
    } else if (c == U'#') {
      begin_fragment();
    } else if (c != kEof) {
      url_.query.reset();
      shorten_path();
      state_ = State::kPath;
      back_up();
    }
    return nullptr;
  }

  Outcome relative_slash(char32_t c) {
    if (special() && (c == U'/' || c == U'\\')) {
      state_ = State::kSpecialAuthorityIgnoreSlashes;
    } else if (c == U'/') {
      state_ = State::kAuthority;
    } else {
      copy_authority_from_base();
      state_ = State::kPath;
      back_up();
    }
    return nullptr;
  }

  Outcome special_authority_slashes(char32_t c) {
    state_ = State::kSpecialAuthorityIgnoreSlashes;
    if (c == U'/' && !remaining().empty() && remaining()[0] == U'/') {
      ++pointer_;
    } else {
      back_up();
    }
    return nullptr;
  }

  Outcome special_authority_ignore_slashes(char32_t c) {
    if (c != U'/' && c != U'\\') {
      state_ = State::kAuthority;
      back_up();
    }
    return nullptr;
  }

  void take_credentials() {
    for (char32_t cp : buffer_) {
      if (cp == U':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      append_percent_encoded(password_token_seen_ ? url_.password : url_.username, cp,
                             EncodeSet::kUserinfo);
    }
    buffer_.clear();
  }

  Outcome authority(char32_t c) {
    if (c == U'@') {
      if (at_sign_seen_) buffer_.insert(0, U"%40");
      at_sign_seen_ = true;
      take_credentials();
    } else if (ends_authority(c)) {
      if (at_sign_seen_ && buffer_.empty()) return kEmptyHost;
      pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
      buffer_.clear();
      state_ = State::kHost;
    } else {
      buffer_.push_back(c);
    }
    return nullptr;
  }

  Outcome set_host_from_buffer() {
    auto parsed = parse_host(buffer_, special());
    if (!parsed) {
      error_ = parsed.error().text;
      return error_.c_str();
    }
    url_.host = std::move(*parsed);
    buffer_.clear();
    return nullptr;
  }

  Outcome host(char32_t c) {
    if (c == U':' && !inside_brackets_) {
      if (buffer_.empty()) return kEmptyHost;
      state_ = State::kPort;
      return set_host_from_buffer();
    }
    if (ends_authority(c)) {
      back_up();
      if (special() && buffer_.empty()) return kEmptyHost;
      state_ = State::kPathStart;
      return set_host_from_buffer();
    }
    if (c == U'[') inside_brackets_ = true;
    if (c == U']') inside_brackets_ = false;
    buffer_.push_back(c);
    return nullptr;
  }

  Outcome port(char32_t c) {
    if (c != kEof && is_ascii_digit(c)) {
      buffer_.push_back(c);
      return nullptr;
    }
    if (!ends_authority(c)) return kInvalidPort;
    if (!buffer_.empty()) {
      std::uint32_t value = 0;
      for (char32_t d : buffer_) {
        value = value * 10 + (d - U'0');
        if (value > std::numeric_limits<std::uint16_t>::max()) return kInvalidPort;
      }
      auto port = static_cast<std::uint16_t>(value);
      if (default_port(url_.scheme) == port) {
        url_.port.reset();
      } else {
        url_.port = port;
      }
      buffer_.clear();
    }
    state_ = State::kPathStart;
    back_up();
    return nullptr;
  }

  Outcome file(char32_t c) {
    url_.scheme = "file";
    url_.host = "";
    if (c == U'/' || c == U'\\') {
      state_ = State::kFileSlash;
      return nullptr;
    }
    if (!base_ || base_->scheme != "file") {
      state_ = State::kPath;
      back_up();
      return nullptr;
    }
    url_.host = base_->host;
    url_.path = base_->path;
    url_.query = base_->query;
    if (c == U'?') {
      begin_query();
    } else if (c == U'#') {
      begin_fragment();
    } else if (c != kEof) {
      url_.query.reset();
      if (!starts_with_windows_drive_letter(from_pointer())) {
        shorten_path();
      } else {
        url_.path.clear();
      }
      state_ = State::kPath;
      back_up();
    }
    return nullptr;
  }

  Outcome file_slash(char32_t c) {
    if (c == U'/' || c == U'\\') {
      state_ = State::kFileHost;
      return nullptr;
    }
    if (base_ && base_->scheme == "file") {
      url_.host = base_->host;
      if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path.empty() &&
          is_windows_drive_letter(base_->path[0], true)) {
        url_.path.push_back(base_->path[0]);
      }
    }
    state_ = State::kPath;
    back_up();
    return nullptr;
  }

  Outcome file_host(char32_t c) {
    if (!(c == kEof || c == U'/' || c == U'\\' || c == U'?' || c == U'#')) {
      buffer_.push_back(c);
      return nullptr;
    }
    back_up();
    if (is_windows_drive_letter(std::u32string_view(buffer_))) {
      // A drive letter is a path, not a host: it carries over into the path state.
      path_buffer_ = encode_utf8(buffer_);
      buffer_.clear();
      state_ = State::kPath;
      return nullptr;
    }
    state_ = State::kPathStart;
    if (buffer_.empty()) {
      url_.host = "";
      return nullptr;
    }
    if (auto failure = set_host_from_buffer()) return failure;
    if (url_.host == "localhost") url_.host = "";
    return nullptr;
  }

  Outcome path_start(char32_t c) {
    if (special()) {
      state_ = State::kPath;
      if (c != U'/' && c != U'\\') back_up();
    } else if (c == U'?') {
      begin_query();
    } else if (c == U'#') {
      begin_fragment();
    } else if (c != kEof) {
      state_ = State::kPath;
      if (c != U'/') back_up();
    }
    return nullptr;
  }

  Outcome path(char32_t c) {
    bool slash = is_slash(c);
    if (!(c == kEof || slash || c == U'?' || c == U'#')) {
      append_percent_encoded(path_buffer_, c, EncodeSet::kPath);
      return nullptr;
    }
    if (is_double_dot(path_buffer_)) {
      shorten_path();
      if (!slash) url_.path.emplace_back();
    } else if (is_single_dot(path_buffer_)) {
      if (!slash) url_.path.emplace_back();
    } else {
      if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(path_buffer_)) {
        path_buffer_[1] = ':';
      }
      url_.path.push_back(path_buffer_);
    }
    path_buffer_.clear();
    if (c == U'?') begin_query();
    if (c == U'#') begin_fragment();
    return nullptr;
  }

  Outcome opaque_path(char32_t c) {
    if (c == U'?') {
      begin_query();
    } else if (c == U'#') {
      begin_fragment();
    } else if (c == U' ') {
      auto rest = remaining();
      bool before_query_or_fragment = !rest.empty() && (rest[0] == U'?' || rest[0] == U'#');
      *url_.opaque_path += before_query_or_fragment ? "%20" : " ";
    } else if (c != kEof) {
      append_percent_encoded(*url_.opaque_path, c, EncodeSet::kC0Control);
    }
    return nullptr;
  }

  Outcome query(char32_t c) {
    if (c == U'#') {
      begin_fragment();
    } else if (c != kEof) {
      append_percent_encoded(*url_.query, c,
                             special() ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
    }
    return nullptr;
  }

  Outcome fragment(char32_t c) {
    if (c != kEof) append_percent_encoded(*url_.fragment, c, EncodeSet::kFragment);
    return nullptr;
  }

  std::u32string input_;
  const Url* base_;
  Url url_;
  State state_ = State::kSchemeStart;
  std::ptrdiff_t pointer_ = 0;
  std::u32string buffer_;    // scheme, authority, host and port text
  std::string path_buffer_;  // the current path segment, already percent-encoded
  std::string error_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
};

}  // namespace

Result<Url> parse(std::string_view input, const Url* base) {
  if (input.size() > std::numeric_limits<std::uint32_t>::max()) return Error{kTooLong};
  return Parser(clean_input(decode_utf8(input)), base).run();
}

}  // namespace velk::url
