// The colour and flag boards: their grids on both screens, readiness after the pop-in or the
// unroll, the bounce and squeeze that ignore taps, the music note that removes itself, the
// sparkle beside a flag and the debug lines of a touch-up.
#include "Classes/sounds/SoundsScript.h"

#include <string>
#include <vector>

namespace {

using pipit::test::dumpOf;
using pipit::test::effectCount;
using pipit::test::run;
using namespace soundtest;

// Returns direct children in child order, pointing into `board`, which must outlive the result. An
// empty prefix matches every child. A bare "Ballon1" would also match Ballon10 to Ballon12, so a
// single item is asked for with its ".png".
std::vector<const DumpNode*> imagedLike(const DumpNode& board, const std::string& prefix) {
  std::vector<const DumpNode*> out;
  for (const DumpNode& c : board.children)
    if (c.image.rfind(prefix, 0) == 0) out.push_back(&c);
  return out;
}

// A grid is given by its first row's y, the steps and two row starts; count / perRow gives the
// rows, 12 / 3 = 4 for balloons and 15 / 5 = 3 for flags.
struct GridCase {
  const char* name;
  int category;
  bool tall;
  const char* prefix;
  size_t count;
  int perRow;
  std::vector<double> rowX; // first x of rows 0 and 1
  double step, topY, rowStep;
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridLayout : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridLayout, ItemsStandInTheirGridAndOnlyTheXOfATallScreenChanges) {
  const GridCase& c = GetParam();
  auto r =
      run((c.tall ? kToSoundsTall : kToSounds) + toCategory(c.category, c.tall) + "dump b.json\n");
  DumpNode root = dumpOf(r, "b.json");
  auto items = imagedLike(boardOf(root), c.prefix);
  ASSERT_EQ(items.size(), c.count);
  for (size_t i = 0; i < c.count; ++i) {
    // Even rows start at rowX[0], odd ones at rowX[1]. Balloon 5 is i = 4, so row 1, col 1: x =
    // 250 + 330 = 580, y = 490 - 110 = 380.
    int row = int(i) / c.perRow, col = int(i) % c.perRow;
    // Checking the number in the image ties child order to grid order; positions alone would not
    // notice two swapped pictures.
    EXPECT_EQ(items[i]->image, c.prefix + std::to_string(i + 1) + ".png");
    EXPECT_NEAR(items[i]->x, c.rowX[size_t(row % 2)] + c.step * col, 1e-3) << i + 1;
    EXPECT_NEAR(items[i]->y, c.topY - c.rowStep * row, 1e-3) << i + 1;
  }
}

// Balloon rows are staggered, flag rows are not, hence the equal pair of starts for flags. Each
// tall case repeats topY and rowStep and changes only the x values.
INSTANTIATE_TEST_SUITE_P(
    Boards, GridLayout,
    ::testing::Values(GridCase{"balloons", 3, false, "Ballon", 12, 3, {105, 250}, 330, 490, 110},
                      GridCase{"balloons_tall", 3, true, "Ballon", 12, 3, {65, 222}, 360, 490, 110},
                      GridCase{"flags", 4, false, "Flag_thumb", 15, 5, {54, 54}, 193, 516, 175},
                      GridCase{"flags_tall", 4, true, "Flag_thumb", 15, 5, {4, 4}, 223, 516, 175}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadyCase {
  const char* name;
  int category;
  // age counts from the building of the board, not from the press; the test adds the 0.5 s between
  // them.
  double x, y, age; // the board is built about 0.5 s after its button is pressed
  const char* sound;
  bool answers;
};
void PrintTo(const ReadyCase& c, std::ostream* os) { *os << c.name; }

class ReadyAfterAppearing : public ::testing::TestWithParam<ReadyCase> {};

// Each pair of cases taps 0.07 s before and after the item's row should be ready. The top balloons
// are ready at 0.15 + 0.3 = 0.45 s, hence 0.38 and 0.52; the last flags at 0.4 + 0.2 = 0.6 s,
// hence 0.53 and 0.67. A changed delay or duration moves both ages.
TEST_P(ReadyAfterAppearing, NoItemAnswersBeforeItHasAppeared) {
  const ReadyCase& c = GetParam();
  // Uses pressButton, not toCategory, so that the wait written here sets the moment of the tap.
  auto r = run(kToSounds + pressButton(c.category) + "wait " + std::to_string(0.5 + c.age) + "\n" +
               tapAt(c.x, c.y));
  EXPECT_EQ(effectCount(r, c.sound), c.answers ? 1u : 0u);
}

// Balloons pop in after 0.15 s a row for 0.3 s: about 0.45 s (top row) to 0.9 s (bottom row).
// Flags unroll after 0.2, 0.3, 0.4 s for 0.2 s.
INSTANTIATE_TEST_SUITE_P(
    Boards, ReadyAfterAppearing,
    ::testing::Values(ReadyCase{"top_balloon_popping", 3, 105, 520, 0.38, "Color_1.mp3", false},
                      ReadyCase{"top_balloon_ready", 3, 105, 520, 0.52, "Color_1.mp3", true},
                      ReadyCase{"bottom_balloon_popping", 3, 250, 190, 0.83, "Color_10.mp3", false},
                      ReadyCase{"bottom_balloon_ready", 3, 250, 190, 0.97, "Color_10.mp3", true},
                      ReadyCase{"flag_unrolling", 4, 120, 516, 0.33, "Flag1.mp3", false},
                      ReadyCase{"flag_ready", 4, 120, 516, 0.47, "Flag1.mp3", true},
                      ReadyCase{"last_flag_unrolling", 4, 900, 166, 0.53, "Flag15.mp3", false},
                      ReadyCase{"last_flag_ready", 4, 900, 166, 0.67, "Flag15.mp3", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColourBoard, ABalloonBouncesIgnoresTapsMeanwhileAndEachNoteRemovesItself) {
  // Four taps: the first is answered, the second comes 0.1 s later during the bounce and is
  // ignored, the third is answered again, and the last hits the background. That leaves two sounds
  // but four touch-ups.
  auto r = run(kToSounds + toCategory(3) + tapAt(105, 520) + "wait 0.1\ndump a.json\n" +
               tapAt(105, 520) + "wait 0.5\ndump b.json\n" + tapAt(105, 520) +
               "wait 0.1\ndump c.json\nwait 0.6\ndump d.json\n" + tapAt(600, 620));
  EXPECT_EQ(effectCount(r, "Color_1.mp3"), 2u);
  DumpNode a = dumpOf(r, "a.json"), b = dumpOf(r, "b.json"), c = dumpOf(r, "c.json"),
           d = dumpOf(r, "d.json");
  // The empty prefix takes in all children, since a note's image is recognised by "musicnote"
  // anywhere in its name.
  auto notes = imagedLike(boardOf(a), "");
  std::vector<const DumpNode*> flying;
  for (const DumpNode* n : notes)
    if (n->image.find("musicnote") != std::string::npos) flying.push_back(n);
  ASSERT_EQ(flying.size(), 1u);
  EXPECT_DOUBLE_EQ(flying[0]->x, 105);
  // front() relies on the balloon still being a child of the board after the tap.
  const DumpNode* balloon = imagedLike(boardOf(a), "Ballon1.png").front();
  EXPECT_EQ(balloon->actions, 2) << "swing and bounce";
  // At 0.1 s the bounce has the balloon wider and flatter than at rest.
  EXPECT_GT(balloon->scaleX, 1);
  EXPECT_LT(balloon->scaleY, 1);
  auto count = [](const DumpNode& root) {
    size_t n = 0;
    for (const DumpNode& ch : boardOf(root).children)
      n += ch.image.find("musicnote") != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count(b), 0u) << "gone after 0.6 s";
  // Dump c comes 0.1 s after the third tap and shows that tap's note alone; by d, 0.6 s later, it
  // has gone too.
  EXPECT_EQ(count(c), 1u);
  EXPECT_EQ(count(d), 0u);
  // A touch-up anywhere logs its location, in the layer's space; the background says nothing.
  EXPECT_EQ(r.count("log", "\"text\":\"Vec2(600.00,620.00)\""), 1u);
  // The tap ignored during the bounce is logged as well, so this counts all four.
  EXPECT_EQ(r.count("log", "\"tag\":\"Color_View\""), 4u);
}

TEST(FlagBoard, AFlagSaysItsNameSparklesBesideItAndIgnoresTapsWhileSqueezed) {
  // The second tap falls into the squeeze and is ignored; the third, about 0.45 s after the first,
  // is answered. The last one lands on the background.
  auto r = run(kToSounds + toCategory(4) + tapAt(120, 516) + "wait 0.1\ndump a.json\n" +
               tapAt(120, 516) + "wait 0.35\n" + tapAt(120, 516) + tapAt(700, 60));
  EXPECT_EQ(effectCount(r, "Flag1.mp3"), 2u);
  EXPECT_EQ(effectCount(r, "Flag2.mp3"), 0u);
  DumpNode a = dumpOf(r, "a.json");
  const DumpNode* flag = imagedLike(boardOf(a), "Flag_thumb1.png").front();
  // The squeeze narrows the flag in x only; its height stays at full scale.
  EXPECT_LT(flag->scaleX, 1);
  EXPECT_DOUBLE_EQ(flag->scaleY, 1);
  std::vector<const DumpNode*> sparkles;
  for (const DumpNode& c : boardOf(a).children)
    if (c.particles == "Flag_Tap.plist") sparkles.push_back(&c);
  // The dump is taken before the second tap, so only the first tap's sparkle can be there.
  ASSERT_EQ(sparkles.size(), 1u);
  // The sparkle stands 45 to the right of the flag's own position, 54 + 45 = 99, at the same
  // height.
  EXPECT_DOUBLE_EQ(sparkles[0]->x, 99);
  EXPECT_DOUBLE_EQ(sparkles[0]->y, 516);
  // Every touch-up logs flag 1's position, the one on the background too.
  EXPECT_EQ(r.count("log", "\"text\":\"Vec2(54.00,516.00)\""), 4u);
}

} // namespace
