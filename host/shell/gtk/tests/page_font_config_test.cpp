#include "host/shell/gtk/page_font_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace velk::shell {
namespace {

namespace fs = std::filesystem;

FcConfig* load_config(const std::string& file) {
  FcConfig* config = FcConfigCreate();
  EXPECT_TRUE(FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue));
  EXPECT_TRUE(FcConfigBuildFonts(config));
  return config;
}

std::string system_file() {
  FcConfig* config = FcConfigCreate();
  FcChar8* name = FcConfigGetFilename(config, reinterpret_cast<const FcChar8*>("fonts.conf"));
  std::string file = name ? reinterpret_cast<const char*>(name) : "";
  if (name) FcStrFree(name);
  FcConfigDestroy(config);
  return file;
}

struct Query {
  const char* what;
  std::optional<const char*> family;
  int weight;
  std::optional<FcChar32> character;  // for a fallback: a character the font must have
  std::optional<const char*> lang;
};
constexpr int kRegular = FC_WEIGHT_REGULAR;
constexpr auto kAny = std::nullopt;

FcPattern* substituted(FcConfig* config, const Query& query) {
  FcPattern* pattern = FcPatternCreate();
  if (query.family)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(*query.family));
  FcPatternAddInteger(pattern, FC_WEIGHT, query.weight);
  if (query.character) {
    FcCharSet* characters = FcCharSetCreate();
    FcCharSetAddChar(characters, *query.character);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    FcCharSetDestroy(characters);
  }
  if (query.lang)
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(*query.lang));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// The fonts in fontconfig's order for the query (files and indexes), as a fallback walks them.
std::vector<std::string> sorted_fonts(FcConfig* config, const Query& query) {
  FcPattern* pattern = substituted(config, query);
  FcResult result;
  FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
  std::vector<std::string> files;
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file);
    FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
    files.push_back(std::string(reinterpret_cast<const char*>(file)) + "#" + std::to_string(index));
  }
  if (fonts) FcFontSetDestroy(fonts);
  FcPatternDestroy(pattern);
  return files;
}

// What Skia's lookup of a family returns: the matched font when one of its family names is among
// the first 16 names of the pattern up to its last strong one, else nothing.
std::string skia_lookup(FcConfig* config, const Query& query) {
  FcPattern* pattern = substituted(config, query);
  std::vector<std::string> strong_prefix;
  int last_strong = -1;
  FcValue value;
  FcValueBinding binding;
  for (int id = 0;
       FcPatternGetWithBinding(pattern, FC_FAMILY, id, &value, &binding) == FcResultMatch; ++id) {
    strong_prefix.emplace_back(reinterpret_cast<const char*>(value.u.s));
    if (binding == FcValueBindingStrong) last_strong = id;
  }
  if (last_strong >= 0) strong_prefix.resize(last_strong + 1);
  if (strong_prefix.size() > 16) strong_prefix.resize(16);
  FcResult result;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  std::string found;
  FcChar8* family = nullptr;
  for (int id = 0; font && FcPatternGetString(font, FC_FAMILY, id, &family) == FcResultMatch; ++id)
    for (const auto& name : strong_prefix)
      if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(name.c_str())) == 0) {
        FcChar8* file = nullptr;
        FcPatternGetString(font, FC_FILE, 0, &file);
        found = reinterpret_cast<const char*>(file);
      }
  if (font) FcPatternDestroy(font);
  FcPatternDestroy(pattern);
  return found;
}

int family_count(FcConfig* config, const char* family) {
  FcPattern* pattern = substituted(config, {"count", family, kRegular, kAny, kAny});
  int count = 0;
  FcValue value;
  while (FcPatternGet(pattern, FC_FAMILY, count, &value) == FcResultMatch) ++count;
  FcPatternDestroy(pattern);
  return count;
}

class PageFontConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("velk-page-fonts-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    unsetenv("FONTCONFIG_FILE");
    unsetenv("FONTCONFIG_PATH");
  }
  void TearDown() override {
    fs::remove_all(dir_);
    unsetenv("FONTCONFIG_FILE");
  }
  fs::path dir_;
};

// The queries a page makes: each family and weight of its text, and the fallback for characters
// the family lacks (Cyrillic, CJK, emoji), with and without a language.
const Query kQueries[] = {
    {"sans-serif", "sans-serif", kRegular, kAny, kAny},
    {"sans-serif 600", "sans-serif", FC_WEIGHT_DEMIBOLD, kAny, kAny},
    {"sans-serif 700", "sans-serif", FC_WEIGHT_BOLD, kAny, kAny},
    {"serif", "serif", kRegular, kAny, kAny},
    {"monospace", "monospace", kRegular, kAny, kAny},
    {"emoji", "emoji", kRegular, kAny, kAny},
    {"system-ui", "system-ui", kRegular, kAny, kAny},
    {"an installed family", "DejaVu Sans", kRegular, kAny, kAny},
    {"a family not installed", "Helvetica", kRegular, kAny, kAny},
    {"another family not installed", "Segoe UI", FC_WEIGHT_BOLD, kAny, kAny},
    {"Cyrillic fallback", kAny, kRegular, 0x0416, "ru"},
    {"CJK fallback", kAny, kRegular, 0x4E2D, "zh-cn"},
    {"CJK fallback in Japanese", "sans-serif", kRegular, 0x4E2D, "ja"},
    {"emoji fallback", kAny, kRegular, 0x1F600, "und-zsye"},
    {"no family", kAny, kRegular, kAny, kAny},
};

TEST_F(PageFontConfig, ChoosesEveryFontAsTheSystemConfigurationDoes) {
  const auto file = dir_ / "page-fonts.conf";
  renew_page_font_config(file);
  ASSERT_TRUE(fs::exists(file));
  FcConfig* system = load_config(system_file());
  FcConfig* page = load_config(file);
  for (const auto& query : kQueries) {
    SCOPED_TRACE(query.what);
    EXPECT_EQ(sorted_fonts(system, query), sorted_fonts(page, query));
    const auto before = skia_lookup(system, query);
    if (!before.empty()) {
      EXPECT_EQ(before, skia_lookup(page, query));
    }
  }
  const auto absent = absent_alias_names(system);
  EXPECT_TRUE(absent_alias_names(page).empty());
  if (!absent.empty()) {
    EXPECT_LT(family_count(page, "sans-serif"), family_count(system, "sans-serif"));
  }
  FcConfigDestroy(page);
  FcConfigDestroy(system);
}

TEST_F(PageFontConfig, KeepsNamesOfGenericFamilies) {
  FcConfig* system = load_config(system_file());
  for (const auto& name : absent_alias_names(system))
    for (const char* generic : {"sans-serif", "serif", "monospace", "emoji", "system-ui"})
      EXPECT_NE(name, generic);
  FcConfigDestroy(system);
}

TEST_F(PageFontConfig, IsCurrentOnlyWhileWhatItWasMadeFromStaysTheSame) {
  const auto made_from = dir_ / "a--folder%20" / "fonts.conf";
  fs::create_directories(made_from.parent_path());
  std::ofstream(made_from) << "<fontconfig/>";
  const auto later = dir_ / "fonts-installed-later";
  const auto stamps = [&] {
    // What font_setup_stamps writes for two paths, one of them absent.
    FcConfig* config = FcConfigCreate();
    FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(made_from.c_str()), FcTrue);
    std::string text = font_setup_stamps(config);
    FcConfigDestroy(config);
    return text + "stamp absent " + later.string() + "\n";
  };
  const auto file = dir_ / "page-fonts.conf";
  const auto write = [&](const std::string& text) {
    std::ofstream(file) << page_font_config_text(made_from.string(), {"Arial"}, text);
  };

  write(stamps());
  EXPECT_TRUE(page_font_config_current(file));

  fs::last_write_time(made_from, fs::last_write_time(made_from) + std::chrono::seconds(5));
  EXPECT_FALSE(page_font_config_current(file));

  write(stamps());
  fs::create_directories(later);
  EXPECT_FALSE(page_font_config_current(file));

  write("");
  EXPECT_FALSE(page_font_config_current(file));
  EXPECT_FALSE(page_font_config_current(dir_ / "missing.conf"));
}

TEST_F(PageFontConfig, PointsThePagesAtTheKeptFileOnlyWhenCurrentAndNotChosenByTheUser) {
  const auto file = dir_ / "page-fonts.conf";
  use_kept_page_font_config(file);  // nothing kept yet
  EXPECT_EQ(getenv("FONTCONFIG_FILE"), nullptr);

  renew_page_font_config(file);
  use_kept_page_font_config(file);
  ASSERT_NE(getenv("FONTCONFIG_FILE"), nullptr);
  EXPECT_EQ(fs::path(getenv("FONTCONFIG_FILE")), file);

  setenv("FONTCONFIG_FILE", "/etc/fonts/users-own.conf", 1);
  use_kept_page_font_config(file);
  EXPECT_STREQ(getenv("FONTCONFIG_FILE"), "/etc/fonts/users-own.conf");

  // A restart inherits the variable; a file that is no longer current is let go.
  setenv("FONTCONFIG_FILE", file.c_str(), 1);
  std::ofstream(file) << page_font_config_text(system_file(), {}, "");
  use_kept_page_font_config(file);
  EXPECT_EQ(getenv("FONTCONFIG_FILE"), nullptr);
}

}  // namespace
}  // namespace velk::shell
