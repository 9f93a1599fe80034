// The manifest parser: ranges expand in order, lists pick by index, and mistakes are reported
// with their file and line instead of producing a silently wrong pack.
#include "tools/assetgen/Manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using assetgen::Manifest;

namespace {

// A manifest folder of its own per test, removed afterwards.
class ManifestTest : public ::testing::Test {
protected:
  // Named after the running test, so tests of this fixture do not see each other's files.
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("pipit_manifest_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since a stray manifest file there
    // would add entries or errors.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Every test starts with these two size rows, which `size=key` and `size=bg` refer to; the
    // trailing note also checks that comments are skipped.
    write("sizes.txt", "key 107 300  # a note\nbg 1024 768\n");
  }
  void TearDown() override { fs::remove_all(dir); }
  // Replaces the file if it exists. The temporary stream closes at the end of the statement, so
  // the text is on disk before a load reads it.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
  }
  // Drops the result of `Manifest::load`; tests look at `errors` instead. A new Manifest each time
  // keeps errors and items from carrying over.
  Manifest load() {
    Manifest m;
    m.load(dir.string());
    return m;
  }
};

TEST_F(ManifestTest, PatternsExpandOverTheirRangesWithListsPickedByIndex) {
  write("images.txt",
        "@group instruments\n"
        "pianokey%doff.png 1..3 key size=key label=C|D|E colour=#ffffff\n"
        "%dmusicnote%d.png 1..2x1..3 note size=key style={1} colour=#aa0000|#00aa00|#0000aa\n"
        "\"Big Title.png\" - word size=bg text=\"Pipit fun\"  # quoted file and value\n");
  Manifest m = load();
  ASSERT_TRUE(m.errors.empty()) << m.errors.front();
  // Three piano keys take items 0 to 2, the 2 x 3 notes take 3 to 8, and the title is item 9. The
  // assert stops the test before the fixed indices below could run past the end.
  ASSERT_EQ(m.items.size(), 3u + 6u + 1u);
  EXPECT_EQ(m.items[0].file, "pianokey1off.png");
  EXPECT_EQ(m.items[2].str("label"), "E");
  EXPECT_EQ(m.items[2].group, "instruments");
  // last index fastest; {1} is the first index, lists follow the last one
  EXPECT_EQ(m.items[3].file, "1musicnote1.png");
  EXPECT_EQ(m.items[5].file, "1musicnote3.png");
  EXPECT_EQ(m.items[6].file, "2musicnote1.png");
  EXPECT_EQ(m.items[6].str("style"), "2");
  // Item 7 is the note with indices 2 and 2: 3 + 1 * 3 + 1 = 7. The last index, 2, picks the
  // second colour.
  EXPECT_EQ(m.items[7].str("colour"), "#00aa00");
  EXPECT_EQ(m.items[9].file, "Big Title.png");
  EXPECT_EQ(m.items[9].str("text"), "Pipit fun");
  EXPECT_EQ(m.sizeOf(m.items[0])->w, 107);
}

TEST_F(ManifestTest, SkeletonEntriesMakeJsonAtlasAndPage) {
  write("skeletons.txt", "Cat_%d.json 1..2 skeleton size=key anims=Idle,Tap\n");
  Manifest m = load();
  ASSERT_TRUE(m.errors.empty()) << m.errors.front();
  ASSERT_EQ(m.items.size(), 2u);
  // The comparison covers order as well as names: JSON, then atlas, then page.
  EXPECT_EQ(m.items[1].outputs,
            (std::vector<std::string>{"Cat_2.json", "Cat_2.atlas", "Cat_2.png"}));
}

TEST_F(ManifestTest, MistakesAreReportedWithTheirLine) {
  struct Case {
    const char* line;
    const char* expect;
  };
  // Texts to look for in the first reported error. Those beginning with `images.txt:1:` also pin
  // the file and line, while the others check the wording alone. The duplicate case needs two
  // lines, and its message must point back to the first.
  const Case cases[] = {
      {"a%d.png 1..3 key size=key label=A|B\n", "images.txt:1: label has 2 values for 3 files"},
      {"a%d.png - key size=key\n", "needs 1 index ranges"},
      {"a.png 3..1 key size=key\n", "bad range"},
      {"a.png - key size=nothing\n", "names no row of sizes.txt"},
      {"a.png - key size=key\na.png - key size=key\n", "a.png is also made by images.txt:1"},
      {"a.png - key size=key oops\n", "expected key=value"},
      {"a.png - key size=key label=A|B\n", "is a list but the entry has no range"},
      {"@table\n", "images.txt:1: @table needs a name"},
      {"@defaults colour\n", "images.txt:1: expected key=value, got colour"},
      {"@grup sounds\n", "images.txt:1: unknown directive @grup"},
  };
  for (const auto& c : cases) {
    // Overwrites the previous case's file, so each mistake is loaded alone.
    write("images.txt", c.line);
    Manifest m = load();
    // Must be an assert: reading `front()` of an empty list below would be undefined.
    ASSERT_FALSE(m.errors.empty()) << c.line;
    EXPECT_NE(m.errors.front().find(c.expect), std::string::npos) << m.errors.front();
  }
}

TEST_F(ManifestTest, DefaultsApplyToTheEntriesAfterThemAndTablesAreRead) {
  // Walks through the life of defaults: none before the first directive, then `notes`, then
  // `loops`, then cleared by a bare `@defaults`. The second `@table` line repeats a name to show
  // that tables merge.
  write("sounds.txt", "@table loudness notes=-20 loops=-23\n"
                      "a.mp3 - piano\n"
                      "@defaults loudness=notes len=1\n"
                      "b%d.mp3 1..2 piano len=2|3\n"
                      "@defaults loudness=loops\n"
                      "c.mp3 - music\n"
                      "@defaults\n"
                      "d.mp3 - click\n"
                      "@table loudness notes=-19\n");
  write("images.txt", "e.png - key size=key\n"); // defaults end with their file
  Manifest m = load();
  ASSERT_TRUE(m.errors.empty()) << m.errors.front();
  // An empty string stands for an entry without the key. A file name not listed here makes `at`
  // throw, which fails the test.
  std::map<std::string, std::string> expect = {{"a.mp3", ""},       {"b1.mp3", "notes"},
                                               {"b2.mp3", "notes"}, {"c.mp3", "loops"},
                                               {"d.mp3", ""},       {"e.png", ""}};
  for (const auto& item : m.items)
    EXPECT_EQ(item.str("loudness"), expect.at(item.file)) << item.file;
  for (const auto& item : m.items)
    if (item.file == "b2.mp3") {
      // The second file of the range takes 3 from `2|3`, in place of the default 1.
      EXPECT_EQ(item.str("len"), "3"); // the entry's own value wins
      // Holds whichever manifest is read first, as the front entry is then `a.mp3` or `e.png`, and
      // neither has defaults in force.
      EXPECT_FALSE(m.items.front().has("len"));
    }
  // The later line replaces `notes`, -20 becoming -19, and leaves `loops` as it was.
  EXPECT_EQ(m.tables.at("loudness"),
            (std::map<std::string, std::string>{{"notes", "-19"}, {"loops", "-23"}}));
}

TEST_F(ManifestTest, AMissingFolderIsAnErrorNotACrash) {
  // Calls the parser directly, because the fixture's helper loads the existing folder and discards
  // the return value checked here.
  Manifest m;
  EXPECT_FALSE(m.load((dir / "absent").string()));
  EXPECT_FALSE(m.errors.empty());
}

} // namespace
