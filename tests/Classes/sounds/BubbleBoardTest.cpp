// The letter and number boards: rows laid out from the bubble pictures' sizes (100 x 100 in the
// pack), growth row by row, the wobble each bubble keeps, pops and symbol taps, the numbers'
// guards, and taps on the overlap of two bubbles.
#include "Classes/sounds/SoundsScript.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using pipit::test::dumpOf;
using pipit::test::effectCount;
using pipit::test::run;
using pipit::test::timeOf;
using namespace soundtest;

// Bubbles and symbols of a board, item i at i - 1 (each bubble is followed by its symbol).
struct Items {
  // These point into the children of the board handed to itemsOf, so that tree has to stay alive
  // and unchanged while they are used.
  std::vector<const DumpNode*> bubbles, symbols;
};
// Sorts the board's direct children by image name and keeps child order, which is what makes index
// i - 1 mean item i. Children that match no prefix, such as the particles of a pop, are skipped,
// so the indices hold after taps too.
Items itemsOf(const DumpNode& board) {
  Items out;
  for (const DumpNode& c : board.children) {
    // The two letter prefixes part at the ninth character, "b" against "_", so a bubble cannot be
    // taken for a symbol.
    if (c.image.rfind("alphabetbubble", 0) == 0)
      out.bubbles.push_back(&c);
    else if (c.image.rfind("alphabet_", 0) == 0 || c.image.rfind("Sound_Number", 0) == 0)
      out.symbols.push_back(&c);
  }
  return out;
}

// Looks at direct children only and compares the whole plist name, so blasts and sparkles are
// counted apart.
size_t particlesOf(const DumpNode& board, const std::string& plist) {
  size_t n = 0;
  for (const DumpNode& c : board.children)
    n += c.particles == plist ? 1 : 0;
  return n;
}

// One board on one screen shape. The vectors lengths, startX and rowY are indexed by the same row
// number and must be equally long.
struct RowsCase {
  const char* name;
  int category;
  bool tall;
  std::vector<int> lengths;
  std::vector<double> startX, rowY;
  double step;
};
// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

class BubbleRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(BubbleRows, StandWhereTheBubblePicturesSizesPutThem) {
  const RowsCase& c = GetParam();
  std::string script = c.tall ? kToSoundsTall : kToSounds;
  // Category 1 is the board already showing on arrival, so only the others need a button press.
  if (c.category != 1) script += toCategory(c.category, c.tall);
  auto r = run(script + "wait 1\ndump board.json\n");
  DumpNode root = dumpOf(r, "board.json");
  Items items = itemsOf(boardOf(root));
  // The expected total comes from the row lengths: 6 + 7 + 6 + 7 = 26 letters, 4 x 5 = 20 numbers.
  // Both counts are asserted before the loop below, which indexes the vectors without a check.
  size_t n = 0;
  for (int len : c.lengths)
    n += size_t(len);
  ASSERT_EQ(items.bubbles.size(), n);
  ASSERT_EQ(items.symbols.size(), n);
  // Runs on across the rows while col restarts. Letter 8 is i = 7, row 1, col 1: x = 75 + 102 =
  // 177, y = 478.
  size_t i = 0;
  for (size_t row = 0; row < c.lengths.size(); ++row) {
    for (int col = 0; col < c.lengths[row]; ++col, ++i) {
      EXPECT_NEAR(items.bubbles[i]->x, c.startX[row] + c.step * col, 1e-3) << i + 1;
      EXPECT_NEAR(items.bubbles[i]->y, c.rowY[row], 1e-3) << i + 1;
      EXPECT_DOUBLE_EQ(items.symbols[i]->x, items.bubbles[i]->x);
      EXPECT_DOUBLE_EQ(items.symbols[i]->y, items.bubbles[i]->y);
      // Both pointers lie in the same children vector, so their difference is a distance in child
      // order; positive means the symbol comes later.
      EXPECT_GT(items.symbols[i] - items.bubbles[i], 0) << "the symbol is drawn over its bubble";
    }
  }
  // The colours of the table: the letters' second row runs 6 5 4 2 3 1 6.
  if (c.category == 1) {
    // Six bubbles fill the first row, so index 6 opens the second.
    EXPECT_EQ(items.bubbles[6]->image, "alphabetbubble6.png");
  }
  if (c.category == 2) {
    // Three rows of five come first, so index 16 is the second bubble of the last row.
    EXPECT_EQ(items.bubbles[16]->image, "alphabetbubble1.png");
  }
}

const std::vector<int> kLetterRows{6, 7, 6, 7}, kNumberRows{5, 5, 5, 5};
INSTANTIATE_TEST_SUITE_P(
    Boards, BubbleRows,
    ::testing::Values(
        RowsCase{"letters", 1, false, kLetterRows, {150, 75, 150, 75}, {570, 478, 386, 294}, 102},
        RowsCase{
            "letters_tall", 1, true, kLetterRows, {55, -20, 55, -20}, {570, 478, 386, 294}, 134},
        RowsCase{"numbers", 2, false, kNumberRows, {105, 185, 105, 185}, {565, 474, 383, 292}, 130},
        RowsCase{
            "numbers_tall", 2, true, kNumberRows, {0, 105, 0, 105}, {565, 474, 383, 292}, 180}),
    [](const auto& info) { return std::string(info.param.name); });

// The dumps have to fall in narrow windows. The early one needs row 1 growing and row 2 still
// waiting, 0.2 to 0.3 s; the later one needs row 2 under way and row 4 waiting, 0.3 to 0.5 s. A
// change to the delays or to the waits has to keep both.
TEST(BubbleBoard, BubblesAndSymbolsGrowTogetherRowByRow) {
  // The letters' rows grow after 0.2, 0.3, 0.4 and 0.5 s, each for 0.2 s.
  auto r = run(kToSounds + "wait 0.2\ndump early.json\nwait 0.2\ndump later.json\n");
  DumpNode earlyRoot = dumpOf(r, "early.json"), laterRoot = dumpOf(r, "later.json");
  Items early = itemsOf(boardOf(earlyRoot));
  ASSERT_EQ(early.bubbles.size(), 26u);
  EXPECT_GT(early.bubbles[0]->scaleX, 0);
  EXPECT_LT(early.bubbles[0]->scaleX, 1);
  EXPECT_DOUBLE_EQ(early.symbols[5]->scaleX, early.bubbles[5]->scaleX);
  EXPECT_EQ(early.bubbles[6]->scaleX, 0) << "row 2 has not started";
  EXPECT_EQ(early.symbols[25]->scaleX, 0);
  Items later = itemsOf(boardOf(laterRoot));
  EXPECT_GT(later.bubbles[6]->scaleX, 0);
  EXPECT_EQ(later.bubbles[25]->scaleX, 0) << "row 4 waits for 0.5 s";
}

TEST(BubbleBoard, EachBubbleKeepsOneWobbleAndOneRhythm) {
  // Sampled every other frame for 7 s once everything has grown.
  std::string script = kToSounds + "wait 1\n";
  // The longest cycle is 1.2 + 0.9 = 2.1 s, or 63 samples. Even if the first start comes a whole
  // cycle in, three fit: 63, 126 and 189 are all below 210.
  const int kSamples = 210;
  for (int s = 0; s < kSamples; ++s)
    script += "frames 2\ndump s" + std::to_string(s) + ".json\n";
  auto r = run(script);
  std::vector<std::vector<bool>> moving(26);
  std::vector<bool> skews(26, false), squashes(26, false);
  for (int s = 0; s < kSamples; ++s) {
    // The tree lives for one pass only, so nothing but flags is carried out of the loop, not
    // pointers to nodes.
    DumpNode root = dumpOf(r, "s" + std::to_string(s) + ".json");
    Items items = itemsOf(boardOf(root));
    ASSERT_EQ(items.bubbles.size(), 26u);
    for (size_t i = 0; i < 26; ++i) {
      const DumpNode& b = *items.bubbles[i];
      // Exact comparison is meant: a resting bubble has skew 0 and scale 1, and any departure from
      // that counts as motion.
      bool skewed = b.skewX != 0 || b.skewY != 0;
      bool squashed = b.scaleX != 1 || b.scaleY != 1;
      skews[i] = skews[i] || skewed;
      squashes[i] = squashes[i] || squashed;
      // One entry per sample, so the index doubles as a clock of 1/30 s steps.
      moving[i].push_back(skewed || squashed);
    }
  }
  int skewing = 0;
  for (size_t i = 0; i < 26; ++i) {
    // Two flags that differ mean one wobble and not the other; both kinds, or none at all, fail.
    EXPECT_NE(skews[i], squashes[i]) << "bubble " << i + 1 << " has exactly one wobble";
    skewing += skews[i] ? 1 : 0;
    // The starts of its wobbles come at one fixed period: its pause was drawn once.
    std::vector<int> starts;
    // A start is a still sample followed by a moving one. Counting from 1 leaves out a wobble
    // already under way at sample 0, whose true start is unknown.
    for (int s = 1; s < kSamples; ++s)
      if (moving[i][size_t(s)] && !moving[i][size_t(s - 1)]) starts.push_back(s);
    // Three starts give two intervals, the least that can be compared, and make starts[1] below
    // valid.
    ASSERT_GE(starts.size(), 3u) << i + 1;
    for (size_t k = 2; k < starts.size(); ++k)
      EXPECT_NEAR(starts[k] - starts[k - 1], starts[1] - starts[0], 1)
          << "bubble " << i + 1 << " skews " << skews[i] << " start " << k;
    // 1.2 s of skewing or 0.6 s of squashing, then 0.4 to 0.9 s of pause: 30 samples a second.
    double period = (starts[1] - starts[0]) / 30.0, motion = skews[i] ? 1.2 : 0.6;
    // A skewing bubble may take 1.6 to 2.1 s a cycle, a squashing one 1.0 to 1.5 s. The 0.05 s of
    // slack is one and a half samples, for starts that fall between two dumps.
    EXPECT_GE(period, motion + 0.4 - 0.05) << i + 1;
    EXPECT_LE(period, motion + 0.9 + 0.05) << i + 1;
  }
  // Together these bounds accept 4 to 22 skewing bubbles, so at least four of the 26 squash.
  EXPECT_GT(skewing, 3);
  EXPECT_LT(skewing, 23);
}

TEST(BubbleBoard, APoppedLetterAnswersWithItsSoundAndASparkleNeverASecondBlast) {
  // All three taps go to the first letter's centre. The first pops the bubble; by the other two it
  // has shrunk to nothing and the symbol itself answers.
  auto r = run(kToSounds + "wait 1\n" + tapAt(150, 570) +
               "wait 0.05\ndump popped.json\nwait 0.5\ndump gone.json\n" + tapAt(150, 570) +
               tapAt(150, 570) + "dump again.json\n");
  EXPECT_EQ(effectCount(r, "alphabet_1.mp3"), 3u) << "the letters have no guard";
  EXPECT_EQ(effectCount(r, "alphabet_2.mp3"), 0u);
  DumpNode popped = dumpOf(r, "popped.json");
  Items at = itemsOf(boardOf(popped));
  // Tag 10 marks a popped bubble; its untouched neighbour shows -1.
  EXPECT_EQ(at.bubbles[0]->tag, 10);
  EXPECT_EQ(at.bubbles[1]->tag, -1);
  EXPECT_EQ(particlesOf(boardOf(popped), "Ballon_blast.plist"), 1u);
  EXPECT_LT(at.symbols[0]->scaleX, 1) << "the letter bounces";

  DumpNode goneRoot = dumpOf(r, "gone.json");
  Items gone = itemsOf(boardOf(goneRoot));
  EXPECT_EQ(gone.bubbles[0]->scaleX, 0);
  // No action left means the wobble was stopped as well as the shrink finished; a running wobble
  // could scale the bubble up again.
  EXPECT_EQ(gone.bubbles[0]->actions, 0);
  EXPECT_DOUBLE_EQ(gone.symbols[0]->scaleX, 1);

  DumpNode again = dumpOf(r, "again.json");
  // The first blast is still on the board here, so a second one would make this 2. The two later
  // taps show up as sparkles instead.
  EXPECT_EQ(particlesOf(boardOf(again), "Ballon_blast.plist"), 1u);
  EXPECT_EQ(particlesOf(boardOf(again), "Letter_Tap.plist"), 2u);
  EXPECT_EQ(r.count("log", "\"tag\":\"Alphabet\""), 0u) << "the letters log no touches";
}

struct GuardCase {
  const char* name;
  double after; // seconds from the pop to the second tap
  bool answers;
};
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class NumberGuard : public ::testing::TestWithParam<GuardCase> {};

// The first tap pops the bubble and sounds once in every case, so the second tap is judged by what
// it adds: one more sound and one Letter_Tap sparkle, or neither. The blast count stays 1 either
// way.
TEST_P(NumberGuard, ASecondTapAnswersDuringTheShrinkAndAfterTheBounceOnly) {
  const GuardCase& c = GetParam();
  auto r = run(kToSounds + toCategory(2) + tapAt(105, 565) + "wait " + std::to_string(c.after) +
               "\n" + tapAt(105, 565) + "wait 0.05\ndump after.json\n");
  EXPECT_EQ(effectCount(r, "Number_1.mp3"), c.answers ? 2u : 1u);
  DumpNode root = dumpOf(r, "after.json");
  const DumpNode& board = boardOf(root);
  EXPECT_EQ(particlesOf(board, "Ballon_blast.plist"), 1u);
  EXPECT_EQ(particlesOf(board, "Letter_Tap.plist"), c.answers ? 1u : 0u);
  EXPECT_EQ(itemsOf(board).bubbles[0]->tag, 10);
  // A second pop stops the first shrink and starts its own.
  EXPECT_LE(itemsOf(board).bubbles[0]->actions, 1);
}

// Answers go yes, no, yes as the delay grows, so each delay must stay inside its own phase.
INSTANTIATE_TEST_SUITE_P(Taps, NumberGuard,
                         ::testing::Values(GuardCase{"while_shrinking", 0.1, true},
                                           GuardCase{"while_bouncing", 0.3, false},
                                           GuardCase{"once_still", 0.5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OverlapCase {
  const char* name;
  int category;
  double x, y;
  const char *first, *second, *logTag;
  size_t touchLogs;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class BubbleOverlap : public ::testing::TestWithParam<OverlapCase> {};

// The point must lie in two bubbles and no third. Half a bubble is 50: letter 1 at (150, 570)
// reaches down to y = 520 and letter 8 at (177, 478) up to 528, so (140, 525) is in both, while
// letter 7 ends at x = 125.
TEST_P(BubbleOverlap, ATapOnTwoBubblesPopsBoth) {
  const OverlapCase& c = GetParam();
  std::string script = kToSounds + "wait 1\n";
  if (c.category != 1) script += toCategory(c.category);
  auto r = run(script + tapAt(c.x, c.y) + "dump after.json\n");
  EXPECT_EQ(effectCount(r, c.first), 1u);
  EXPECT_EQ(effectCount(r, c.second), 1u);
  EXPECT_EQ(particlesOf(boardOf(dumpOf(r, "after.json")), "Ballon_blast.plist"), 2u);
  char line[64];
  // Rebuilds the logged text with two decimals, as in "Vec2(145.00,520.00)". It is searched for
  // only where the board logs touches.
  std::snprintf(line, sizeof line, "Vec2(%0.2f,%0.2f)", c.x, c.y);
  EXPECT_EQ(r.count("log", "\"tag\":\"" + std::string(c.logTag) + "\""), c.touchLogs);
  if (c.touchLogs > 0) {
    EXPECT_EQ(r.count("log", line), 1u);
  }
}

// Rows overlap by 8 (letters) and 9 (numbers) points.
INSTANTIATE_TEST_SUITE_P(
    Boards, BubbleOverlap,
    ::testing::Values(OverlapCase{"letters_a_and_h", 1, 140, 525, "alphabet_1.mp3",
                                  "alphabet_8.mp3", "Alphabet", 0},
                      OverlapCase{"numbers_1_and_6", 2, 145, 520, "Number_1.mp3", "Number_6.mp3",
                                  "Number_View", 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
