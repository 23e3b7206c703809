#pragma once

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velk::shell {

// The web process's font configuration: the system's, followed by rules that take out of every
// font pattern the family names that no installed font has.
//
// Why: the webview looks a family up through Skia once per size and weight of text, and Skia's
// lookup tests each family name of fontconfig's substituted pattern for its binding with a match
// of its own. The system's aliases make `sans-serif` 104 names on a stock Debian (fonts of many
// scripts and vendors), most of them not installed: 2.7 ms of CPU a lookup, 0.7 ms with the
// absent names gone, and the first screen makes some 16 lookups before its first frame. A name
// that no installed font has never decides a match or a fallback order (fontconfig ranks a font by
// the first name it has), so every font chosen stays the same.

// The family names the configuration's rules add to a pattern of a generic family (or of none)
// that no installed font has, each as often as one such pattern holds it.
std::vector<std::string> absent_alias_names(FcConfig* config);

// A configuration file that includes `system_file` and then deletes each of `names` from every
// pattern. `stamps` (see font_setup_stamps) is written into it as a comment.
std::string page_font_config_text(const std::string& system_file,
                                  const std::vector<std::string>& names, const std::string& stamps);

// What the fonts and rules of `config` come from: its configuration files and font folders, one a
// line with their modification times.
std::string font_setup_stamps(FcConfig* config);

// Whether the kept file's stamps still describe the machine (no file or folder changed since).
bool page_font_config_current(const std::filesystem::path& file);

// At start, before any thread: points FONTCONFIG_FILE at the kept file when it is current and the
// user set neither FONTCONFIG_FILE nor FONTCONFIG_PATH. The web processes inherit it.
void use_kept_page_font_config(const std::filesystem::path& file);

// Whether this process set FONTCONFIG_FILE to the kept file (programs it opens must not get it).
bool page_font_config_in_use();

// Writes the file anew from the system's configuration (atomically; the next start uses it).
// Loads the fonts of its own configuration: meant for a worker thread after the first frame.
void renew_page_font_config(const std::filesystem::path& file);

}  // namespace velk::shell
