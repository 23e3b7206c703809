#include "host/net/dropped_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace velk::net {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A folder of its own for one test, removed afterwards, with two sub-folders a/ and b/ holding:
//   a/clip.mp4 (5 bytes), b/clip.mp4 (3 bytes), a/note.txt (2 bytes), a/twin.txt and b/twin.txt
//   (4 bytes each), a/<not UTF-8>.txt (1 byte), and the folder a/dir.
class DropFolder {
 public:
  DropFolder() : root_(fs::temp_directory_path() / ("velk-drop-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "a" / "dir");
    fs::create_directories(root_ / "b");
    write("a/clip.mp4", "12345");
    write("b/clip.mp4", "123");
    write("a/note.txt", "hi");
    write("a/twin.txt", "aaaa");
    write("b/twin.txt", "bbbb");
    write("a/\xff\xfe.txt", "x");
  }
  ~DropFolder() { fs::remove_all(root_); }

  fs::path operator/(const std::string& relative) const { return root_ / relative; }

 private:
  void write(const std::string& relative, const std::string& content) {
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }
  fs::path root_;
};

struct MatchCase {
  const char* what;
  std::vector<std::string> recorded;  // relative to the drop folder
  std::vector<PageFile> page;
  std::vector<std::optional<std::size_t>> expected;
};

TEST(DroppedFiles, PageFilesMatchRecordedFilesOfTheSameNameAndSizeOnDisk) {
  const std::optional<std::size_t> none;
  const std::vector<MatchCase> cases = {
      {"one file", {"a/clip.mp4"}, {{"clip.mp4", 5}}, {0}},
      {"one name in two folders, told apart by size, in any order",
       {"a/clip.mp4", "b/clip.mp4"},
       {{"clip.mp4", 3}, {"clip.mp4", 5}},
       {1, 0}},
      {"the size differs", {"a/clip.mp4"}, {{"clip.mp4", 4}}, {none}},
      {"the name differs", {"a/clip.mp4"}, {{"clip.MP4", 5}}, {none}},
      {"a name and size twice pair up in order",
       {"a/twin.txt", "b/twin.txt"},
       {{"twin.txt", 4}, {"twin.txt", 4}},
       {0, 1}},
      {"each recorded file goes once",
       {"a/twin.txt"},
       {{"twin.txt", 4}, {"twin.txt", 4}},
       {0, none}},
      {"more page files than recorded, and a browser's image",
       {"a/note.txt"},
       {{"note.txt", 2}, {"image.png", 2}, {"other.txt", 7}},
       {0, none, none}},
      {"a file gone since the drag", {"a/gone.txt"}, {{"gone.txt", 0}}, {none}},
      {"a folder", {"a/dir"}, {{"dir", 4096}, {"dir", 0}}, {none, none}},
      {"a name that is no UTF-8, as the page sees it",
       {"a/\xff\xfe.txt"},
       {{"\xEF\xBF\xBD\xEF\xBF\xBD.txt", 1}},
       {0}},
      {"nothing recorded", {}, {{"clip.mp4", 5}}, {none}},
      {"no page file", {"a/clip.mp4"}, {}, {}},
  };
  DropFolder folder;
  for (const MatchCase& test : cases) {
    std::vector<PickedPath> recorded;
    for (const std::string& relative : test.recorded) recorded.push_back({folder / relative, ""});
    EXPECT_EQ(match_dropped(recorded, test.page), test.expected) << test.what;
  }
}

TEST(DroppedFiles, AClaimRemembersTheMatchesAsChosenFilesAndAnswersTheirIds) {
  DropFolder folder;
  ChosenFiles files;
  const std::vector<PickedPath> recorded = {{folder / "a/clip.mp4", "video/mp4"},
                                            {folder / "a/note.txt", ""}};
  json answer = json::parse(
      claim_dropped(files, recorded, {{"note.txt", 2}, {"shot.png", 9}, {"clip.mp4", 5}}));

  const json& ids = answer["files"];
  ASSERT_EQ(ids.size(), 3u) << answer.dump();
  EXPECT_EQ(answer["more"], json::array()) << "the page holds the files it did not match";
  EXPECT_TRUE(ids[1].is_null());
  auto note = files.take(ids[0].get<std::string>());
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(note->path, folder / "a/note.txt");
  EXPECT_EQ(note->name, "note.txt");
  EXPECT_EQ(note->mime_type, "application/octet-stream");
  auto clip = files.take(ids[2].get<std::string>());
  ASSERT_TRUE(clip.has_value());
  EXPECT_EQ(clip->mime_type, "video/mp4");
  EXPECT_FALSE(files.take(ids[2].get<std::string>()).has_value()) << "uploaded once";
}

TEST(DroppedFiles, AnEventWithoutFilesGetsEveryRecordedFileThatIsStillThere) {
  DropFolder folder;
  ChosenFiles files;
  const std::vector<PickedPath> recorded = {{folder / "a/clip.mp4", "video/mp4"},
                                            {folder / "a/gone.txt", ""},
                                            {folder / "b/twin.txt", ""}};
  json answer = json::parse(claim_dropped(files, recorded, {}));

  EXPECT_EQ(answer["files"], json::array());
  const json& more = answer["more"];
  ASSERT_EQ(more.size(), 2u) << answer.dump();
  EXPECT_EQ(more[0]["name"], "clip.mp4");
  EXPECT_EQ(more[0]["size"], 5);
  EXPECT_EQ(more[0]["mime_type"], "video/mp4");
  EXPECT_EQ(more[1]["name"], "twin.txt");
  EXPECT_EQ(more[1]["mime_type"], "application/octet-stream");
  EXPECT_EQ(files.take(more[1]["id"].get<std::string>())->path, folder / "b/twin.txt");
  EXPECT_EQ(answer.dump().find((folder / "").string()), std::string::npos)
      << "no path reaches the page";
  EXPECT_EQ(json::parse(claim_dropped(files, {}, {})), json::parse(R"({"files":[],"more":[]})"));
}

TEST(DroppedFiles, ClaimArgumentsAreNamesAndSizes) {
  auto read =
      read_claim_args(R"({"files": [{"name": "a.png", "size": 3}, {"name": "", "size": 0}]})",
                      "velk_claim_dropped_files");
  ASSERT_TRUE(read.ok()) << read.error().text;
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[0].name, "a.png");
  EXPECT_EQ((*read)[0].size, 3u);

  const std::vector<std::pair<const char*, const char*>> refused = {
      {"{}", "invalid args `files` for command `velk_claim_dropped_files`: missing field `files`"},
      {R"({"files": "a.png"})",
       "invalid args `files` for command `velk_claim_dropped_files`: invalid type: string "
       "\"a.png\", expected a sequence"},
      {R"({"files": [{"size": 3}]})",
       "invalid args `files` for command `velk_claim_dropped_files`: missing field `name`"},
      {R"({"files": [{"name": "a", "size": -1}]})",
       "invalid args `files` for command `velk_claim_dropped_files`: invalid type: integer `-1`, "
       "expected u64"},
      {R"({"files": [{"name": "a", "size": 1.5}]})",
       "invalid args `files` for command `velk_claim_dropped_files`: invalid type: floating point "
       "`1.5`, expected u64"},
      {R"({"files": [7]})",
       "invalid args `files` for command `velk_claim_dropped_files`: invalid type: integer `7`, "
       "expected a map"},
  };
  for (const auto& [args, text] : refused) {
    auto refusal = read_claim_args(args, "velk_claim_dropped_files");
    ASSERT_FALSE(refusal.ok()) << args;
    EXPECT_EQ(refusal.error().text, text) << args;
  }
}

}  // namespace
}  // namespace velk::net
