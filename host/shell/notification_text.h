#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velk::shell {

// What a notification shows is other people's text: one short line for the heading, a few lines
// for the body, never anything a notification server could take for markup.
inline constexpr std::size_t kSummaryChars = 80;
inline constexpr std::size_t kBodyChars = 240;

// `text` (valid UTF-8) as plain text of at most `max_chars` characters: control characters become
// spaces (line breaks too, unless `keep_line_breaks`), and a cut text ends with "…".
std::string bounded_plain_text(std::string_view text, std::size_t max_chars, bool keep_line_breaks);

// The body of a notification, bounded. A server that reads body markup (it says so among its
// capabilities) gets "&", "<" and ">" as entities, so the text shows as it was written and no
// tag or link of the sender's takes effect; any other server shows the body as it is.
std::string notification_body(std::string_view text, bool server_reads_markup);

// The heading: bounded, one line. Servers show it as plain text.
std::string notification_summary(std::string_view text);

}  // namespace velk::shell
