#pragma once

#include <string>

namespace velk::devserver {

// The media type to store for an upload: the sent one when it is a well-formed type/subtype
// (parameters dropped, lower-cased), else one guessed from the file name's extension, else
// application/octet-stream.
std::string media_type_for(const std::string& sent, const std::string& filename);

}  // namespace velk::devserver
