#include "host/shell/gtk/page_font_config.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace velk::shell {
namespace {

namespace fs = std::filesystem;

// The generic families a page names; their own names stay, they carry the binding Skia reads.
constexpr const char* kGenericFamilies[] = {"sans-serif", "serif", "monospace", "cursive",
                                            "fantasy",    "emoji", "math",      "system-ui"};
constexpr const char* kStampPrefix = "stamp ";

// Fontconfig compares family names ignoring case and blanks.
std::string folded(const char* name) {
  std::string out;
  for (const char* c = name; *c; ++c)
    if (*c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  return out;
}

std::set<std::string> installed_families(FcConfig* config) {
  std::set<std::string> names;
  for (FcSetName set : {FcSetSystem, FcSetApplication}) {
    FcFontSet* fonts = FcConfigGetFonts(config, set);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
      FcChar8* family = nullptr;
      for (int id = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, id, &family) == FcResultMatch;
           ++id)
        names.insert(folded(reinterpret_cast<const char*>(family)));
    }
  }
  return names;
}

// The family names of a pattern of `family` (none: nullptr) after the configuration's rules.
std::vector<std::string> substituted_families(FcConfig* config, const char* family) {
  FcPattern* pattern = FcPatternCreate();
  if (family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  std::vector<std::string> names;
  FcChar8* name = nullptr;
  for (int id = 0; FcPatternGetString(pattern, FC_FAMILY, id, &name) == FcResultMatch; ++id)
    names.emplace_back(reinterpret_cast<const char*>(name));
  FcPatternDestroy(pattern);
  return names;
}

std::string xml_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Paths go into an XML comment, which may not hold "--": '%' and '-' are written as %25 and %2D.
std::string comment_safe(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '%')
      out += "%25";
    else if (c == '-')
      out += "%2D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out;
}

std::string from_comment_safe(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A path's modification time, or "absent".
std::string stamp_of(const fs::path& path) {
  std::error_code error;
  auto time = fs::last_write_time(path, error);
  if (error) return "absent";
  return std::to_string(time.time_since_epoch().count());
}

void add_stamps(FcStrList* paths, std::set<std::string>& out) {
  while (FcChar8* path = FcStrListNext(paths)) out.insert(reinterpret_cast<const char*>(path));
  FcStrListDone(paths);
}

std::string& in_use() {
  static std::string file;
  return file;
}

}  // namespace

std::vector<std::string> absent_alias_names(FcConfig* config) {
  const auto installed = installed_families(config);
  std::set<std::string> generic;
  for (const char* family : kGenericFamilies) generic.insert(folded(family));
  std::map<std::string, int> most;  // name -> the most times one pattern holds it
  std::vector<const char*> families(std::begin(kGenericFamilies), std::end(kGenericFamilies));
  families.push_back(nullptr);
  for (const char* family : families) {
    std::map<std::string, int> here;
    for (const auto& name : substituted_families(config, family)) {
      const auto key = folded(name.c_str());
      if (!installed.contains(key) && !generic.contains(key)) ++here[name];
    }
    for (const auto& [name, count] : here) most[name] = std::max(most[name], count);
  }
  std::vector<std::string> names;
  for (const auto& [name, count] : most) names.insert(names.end(), count, name);
  return names;
}

std::string page_font_config_text(const std::string& system_file,
                                  const std::vector<std::string>& names,
                                  const std::string& stamps) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      << "<!-- VELK Messenger's web pages: the system's font configuration without the family\n"
      << "     names that no installed font has. Made from:\n"
      << stamps << "-->\n<fontconfig>\n"
      << "  <include ignore_missing=\"no\">" << xml_escaped(system_file) << "</include>\n";
  // "delete" takes out the value the test matched, so a name held twice has two rules.
  for (const auto& name : names)
    out << "  <match target=\"pattern\"><test name=\"family\"><string>" << xml_escaped(name)
        << "</string></test><edit name=\"family\" mode=\"delete\"/></match>\n";
  out << "</fontconfig>\n";
  return out.str();
}

std::string font_setup_stamps(FcConfig* config) {
  std::set<std::string> paths;
  add_stamps(FcConfigGetConfigFiles(config), paths);
  add_stamps(FcConfigGetConfigDirs(config), paths);
  add_stamps(FcConfigGetFontDirs(config), paths);
  std::string out;
  for (const auto& path : paths)
    out += kStampPrefix + stamp_of(path) + " " + comment_safe(path) + "\n";
  return out;
}

bool page_font_config_current(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  int stamps = 0;
  while (std::getline(in, line)) {
    if (!line.starts_with(kStampPrefix)) continue;
    const auto rest = line.substr(std::string_view(kStampPrefix).size());
    const auto space = rest.find(' ');
    if (space == std::string::npos) return false;
    if (stamp_of(from_comment_safe(rest.substr(space + 1))) != rest.substr(0, space)) return false;
    ++stamps;
  }
  return stamps > 0;
}

void use_kept_page_font_config(const fs::path& file) {
  const char* chosen = std::getenv("FONTCONFIG_FILE");
  const bool ours = chosen && file == chosen;  // a restart of this program inherits it
  if ((chosen && !ours) || std::getenv("FONTCONFIG_PATH")) return;
  if (page_font_config_current(file)) {
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
    in_use() = file.string();
  } else if (ours) {
    unsetenv("FONTCONFIG_FILE");
  }
}

bool page_font_config_in_use() { return !in_use().empty(); }

void renew_page_font_config(const fs::path& file) {
  const char* chosen = std::getenv("FONTCONFIG_FILE");
  if (std::getenv("FONTCONFIG_PATH") || (chosen && chosen != file.string())) return;
  // The system's configuration as fontconfig finds it when FONTCONFIG_FILE is not set.
  FcConfig* config = FcConfigCreate();
  const auto* default_name = reinterpret_cast<const FcChar8*>("fonts.conf");
  FcChar8* system_file = FcConfigGetFilename(config, default_name);
  if (system_file && FcConfigParseAndLoad(config, system_file, FcFalse) &&
      FcConfigBuildFonts(config)) {
    const auto text = page_font_config_text(reinterpret_cast<const char*>(system_file),
                                            absent_alias_names(config), font_setup_stamps(config));
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    const auto temporary = file.string() + ".new-" + std::to_string(::getpid());
    std::ofstream out(temporary);
    out << text;
    out.close();
    if (out) fs::rename(temporary, file, error);
    if (!out || error) fs::remove(temporary, error);
  }
  if (system_file) FcStrFree(system_file);
  FcConfigDestroy(config);
}

}  // namespace velk::shell
