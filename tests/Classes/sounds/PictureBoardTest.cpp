// The five picture boards of skeletons: their items on both screens, the touch phase that
// reacts, first-hit-only on the birds, busy times, the pop-in, the robot's and helicopter's
// repeated sounds, the train's drive and bird 7's first idle.
#include "Classes/sounds/SoundsScript.h"

#include <map>
#include <string>
#include <vector>

namespace {

using pipit::test::dumpOf;
using pipit::test::effectCount;
using pipit::test::run;
using pipit::test::since;
using pipit::test::timeOf;
using namespace soundtest;

// The board of a category once everything has settled (built once per test binary).
const DumpNode& layoutOf(int category, bool tall = false) {
  // The dumps stay in a static std::map because callers keep references into them: a map never
  // moves its entries when others are added, so the bear's and the circle's nodes from two
  // categories can be held side by side. The key includes the screen shape, as positions differ
  // between the two.
  static std::map<std::pair<int, bool>, DumpNode> cache;
  auto key = std::make_pair(category, tall);
  auto it = cache.find(key);
  if (it == cache.end()) {
    auto r =
        run((tall ? kToSoundsTall : kToSounds) + toCategory(category, tall) + "dump board.json\n");
    it = cache.emplace(key, dumpOf(r, "board.json")).first;
  }
  return boardOf(it->second);
}

// Where to tap item `json` of a category: the centre of what it shows.
std::string tapItem(int category, const std::string& json) {
  return tapOn(itemOf(layoutOf(category), json));
}

// Reactions of item i: its debug line "%d" under the board's tag, from t0 on.
size_t reactions(const pipit::test::ScriptResult& r, double t0, const std::string& board, int i) {
  // The closing quote in the pattern matters: without it, a search for item 1 could also count the
  // line of item 10 on the shapes board.
  return since(r, t0, "log",
               "\"tag\":\"" + board + "\",\"level\":\"debug\",\"text\":\"" + std::to_string(i) +
                   "\"")
      .size();
}

// Takes the latest entry of the board. When there was none it records a failure and returns 0, so
// that a caller's time window covers the whole run instead of the test reading an empty vector.
double boardShownAt(const pipit::test::ScriptResult& r, const std::string& board) {
  auto times = boardTimes(r, board);
  EXPECT_FALSE(times.empty()) << board;
  return times.empty() ? 0 : times.back();
}

struct ItemCase {
  int category;
  const char* json;
  double x, y, tallX, tallY, scaleX, scaleY;
  int z;
  const char* anim;
};

// A few rows of each board's table: named and numbered files, mirrored and smaller items,
// z-orders, items without a tall position, bird 7's first idle.
const ItemCase kItems[] = {
    {8, "Bear.json", 307.34, 430.92, 239.62, 387.59, -1, 1, 0, "Idle"},
    {8, "Deer.json", 96.18, 72.52, -1.56, 79.7, 1, 1, 8, "Idle"},
    {8, "Cow.json", 884, 362.04, 1007.56, 354.05, -0.9, 0.9, 0, "Idle"},
    {9, "Bird_1.json", 936.3, 226.26, 1041.3, 226.26, 1, 1, 0, "Idle"},
    {9, "Bird_2.json", 756.6, 118.44, 756.6, 118.44, 1, 1, 0, "Idle"},
    {9, "Bird_5.json", 469.07, 160.87, 369.07, 160.87, -1, 1, 0, "Idle"},
    {9, "Bird_7.json", 135.62, 300.64, 135.62, 300.64, 1, 1, 0, "Idle2"},
    {5, "Circle.json", 85.7, 381.5, -6.36, 382.8, 1, 1, 0, "Idle"},
    {5, "Triangle.json", 917.83, 401.47, 1051.96, 385.2, 1, 1, 0, "Idle"},
    {6, "Ball.json", 903.36, 153.38, 1032.76, 155.18, 1, 1, 9, "Idle"},
    {6, "Yo_Yo.json", 147.1, 397.98, -11.16, 418.74, 1, 1, 0, "Idle"},
    {7, "Fire_van.json", 140.61, 213.78, 45.61, 213.78, 1, 1, 9, "Idle"},
    {7, "Steamer_Boat.json", 910.85, 318.61, 910.85, 318.61, 1, 1, 0, "Idle"},
    {7, "Train.json", 460.09, 287.16, 460.09, 287.16, 1, 1, 0, "Idle"},
};

struct BoardCase {
  const char* name;
  int category;
  const char* type;
  size_t items;
  bool clouds;
  bool tall;
};
void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }

class PictureLayout : public ::testing::TestWithParam<BoardCase> {};

TEST_P(PictureLayout, ItemsStandWhereTheirTableSaysOnEachScreen) {
  const BoardCase& c = GetParam();
  const DumpNode& board = layoutOf(c.category, c.tall);
  EXPECT_EQ(board.type, c.type);
  EXPECT_EQ(childrenOf(board, "SkeletonNode").size(), c.items);
  auto sprites = childrenOf(board, "Sprite");
  ASSERT_EQ(sprites.size(), c.clouds ? 3u : 1u) << "the background, and the clouds";
  EXPECT_EQ(sprites[0]->z, 0);
  if (c.clouds) {
    EXPECT_EQ(sprites[1]->image, "cow_cowcloud1.png");
    EXPECT_EQ(sprites[2]->image, "cow_cloud2.png");
    EXPECT_DOUBLE_EQ(sprites[2]->y, 670);
  }
  for (const ItemCase& row : kItems) {
    if (row.category != c.category) continue;
    const DumpNode& item = itemOf(board, row.json);
    EXPECT_NEAR(item.x, c.tall ? row.tallX : row.x, 1e-3) << row.json;
    EXPECT_NEAR(item.y, c.tall ? row.tallY : row.y, 1e-3) << row.json;
    EXPECT_NEAR(item.scaleX, row.scaleX, 1e-6) << row.json;
    EXPECT_NEAR(item.scaleY, row.scaleY, 1e-6) << row.json;
    EXPECT_EQ(item.z, row.z) << row.json;
    EXPECT_EQ(item.anim, row.anim) << row.json;
    // No running actions means the pop-in is over, so the scales above are final values and not a
    // moment of the growth.
    EXPECT_EQ(item.actions, 0) << row.json;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, PictureLayout,
    ::testing::Values(BoardCase{"shapes", 5, "Shape_View", 10, false, false},
                      BoardCase{"toys", 6, "Toy_view", 8, false, false},
                      BoardCase{"vehicles", 7, "Vehical", 8, false, false},
                      BoardCase{"animals", 8, "Animal_View", 8, true, false},
                      BoardCase{"birds", 9, "Bird_View", 8, true, false},
                      BoardCase{"shapes_tall", 5, "Shape_View", 10, false, true},
                      BoardCase{"toys_tall", 6, "Toy_view", 8, false, true},
                      BoardCase{"vehicles_tall", 7, "Vehical", 8, false, true},
                      BoardCase{"animals_tall", 8, "Animal_View", 8, true, true},
                      BoardCase{"birds_tall", 9, "Bird_View", 8, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two runs separate press from lift. The bear is dumped while the finger is still down and must
// already play Tap; the finger then lifts at (512, 60), away from it, and the count stays 1. The
// circle gets the reverse: a press on it lifted elsewhere, then a press elsewhere lifted on it.
TEST(PictureBoard, AnAnimalReactsAsTheFingerGoesDownEveryOtherItemAsItLifts) {
  const DumpNode& bear = itemOf(layoutOf(8), "Bear.json");
  const DumpNode& circle = itemOf(layoutOf(5), "Circle.json");
  char downBear[64], downCircle[64], upCircle[64];
  std::snprintf(downBear, sizeof downBear, "down %.1f %.1f\n", bear.centreX(), bear.centreY());
  std::snprintf(downCircle, sizeof downCircle, "down %.1f %.1f\n", circle.centreX(),
                circle.centreY());
  std::snprintf(upCircle, sizeof upCircle, "up %.1f %.1f\n", circle.centreX(), circle.centreY());
  auto animal = run(kToSounds + toCategory(8) + downBear + "wait 0.2\ndump held.json\n" +
                    "up 512 60\nwait 0.1\n");
  double t0 = boardShownAt(animal, "Animal_View");
  EXPECT_EQ(reactions(animal, t0, "Animal_View", 1), 1u);
  EXPECT_EQ(effectCount(animal, "Animal_v_Sound1.mp3"), 1u);
  EXPECT_EQ(itemOf(boardOf(dumpOf(animal, "held.json")), "Bear.json").anim, "Tap");

  // A shape held down says nothing; it answers the lift, wherever the touch began.
  auto shapes = run(kToSounds + toCategory(5) + downCircle + "wait 0.3\n" + "up 512 60\n" +
                    "wait 1.5\ndown 512 60\nwait 0.1\n" + upCircle + "wait 0.1\n");
  EXPECT_EQ(effectCount(shapes, "Shape_sound1.mp3"), 1u);
  auto said = shapes.events("effect", "Shape_sound1.mp3");
  ASSERT_EQ(said.size(), 1u);
  // The time tells which touch made the sound. The board enters about 0.5 s after the category
  // button is pressed, so the press on the circle comes about 1 s after that entry and the lift on
  // it about 2.9 s after; the limit of 1.8 s lies between the two.
  EXPECT_GT(timeOf(said.front()), boardShownAt(shapes, "Shape_View") + 1.8);
}

struct OverlapCase {
  const char* name;
  int category;
  const char* board;
  double x, y;
  int first, second;
  bool both;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class PictureOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(PictureOverlap, EveryItemHitReactsExceptOnTheBirdBoard) {
  const OverlapCase& c = GetParam();
  auto r = run(kToSounds + toCategory(c.category) + tapAt(c.x, c.y) + "wait 0.1\n");
  double t0 = boardShownAt(r, c.board) + 0.1;
  EXPECT_EQ(reactions(r, t0, c.board, c.first), 1u);
  EXPECT_EQ(reactions(r, t0, c.board, c.second), c.both ? 1u : 0u);
}

// Points where the pose boxes of two items of the pack overlap.
INSTANTIATE_TEST_SUITE_P(
    Boards, PictureOverlap,
    ::testing::Values(OverlapCase{"bear_and_sheep", 8, "Animal_View", 202, 536, 1, 7, true},
                      OverlapCase{"blowout_and_windmill", 6, "Toy_view", 549.5, 455, 2, 7, true},
                      OverlapCase{"car_and_fire_van", 7, "Vehical", 253.4, 223.4, 2, 3, true},
                      OverlapCase{"birds_1_and_6", 9, "Bird_View", 976.6, 350.1, 1, 6, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BusyCase {
  const char* name;
  int category;
  const char* board;
  const char* json;
  int item;
  double busy;
};
void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class BusyTime : public ::testing::TestWithParam<BusyCase> {};

TEST_P(BusyTime, AnItemIgnoresTapsUntilItsBusyTimeHasRunOut) {
  const BusyCase& c = GetParam();
  std::string tap = tapItem(c.category, c.json);
  // Three taps on one item: for the bear, busy for 1.5 s, the second lands about 1.4 s after the
  // first and the third about 1.6 s after it. The two reactions expected are the first and the
  // third; an ignored tap that started the busy time again would leave just one.
  auto r = run(kToSounds + toCategory(c.category) + tap + "wait " + std::to_string(c.busy - 0.1) +
               "\n" + tap + "wait 0.2\n" + tap + "wait 0.1\n");
  double t0 = boardShownAt(r, c.board) + 0.1;
  EXPECT_EQ(reactions(r, t0, c.board, c.item), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BusyTime,
    ::testing::Values(BusyCase{"bear", 8, "Animal_View", "Bear.json", 1, 1.5},
                      BusyCase{"bird", 9, "Bird_View", "Bird_2.json", 2, 2.67},
                      BusyCase{"circle", 5, "Shape_View", "Circle.json", 1, 1.1},
                      BusyCase{"ball", 6, "Toy_view", "Ball.json", 1, 2.0},
                      BusyCase{"robot", 6, "Toy_view", "Robot.json", 4, 4.0},
                      BusyCase{"aeroplane", 7, "Vehical", "Aeroplane.json", 1, 1.33},
                      BusyCase{"helicopter", 7, "Vehical", "Helicopter.json", 4, 5.2},
                      BusyCase{"train", 7, "Vehical", "Train.json", 8, 3.6}),
    [](const auto& info) { return std::string(info.param.name); });

struct RepeatCase {
  const char* name;
  int category;
  const char* json;
  const char* sound;
  std::vector<double> starts; // seconds after the first
};
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class RepeatedSound : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatedSound, PlaysItsSoundInTurnsEachStoppedAtItsEnd) {
  const RepeatCase& c = GetParam();
  auto r = run(kToSounds + toCategory(c.category) + tapItem(c.category, c.json) + "wait 6\n");
  auto plays = r.events("effect", std::string("\"file\":\"") + c.sound + "\"");
  ASSERT_EQ(plays.size(), c.starts.size());
  double first = timeOf(plays.front());
  // A start may be off by one and a half frames, 0.025 s. Offsets are taken from the first play
  // and not from the previous one, so drift over the repeats would add up and show.
  for (size_t k = 0; k < plays.size(); ++k)
    EXPECT_NEAR(timeOf(plays[k]) - first, c.starts[k], 1.5 / 60) << k;
  // The count covers stops of any sound from the first play on, hence at least as many stops as
  // starts: two for the robot, three for the helicopter.
  EXPECT_GE(since(r, first, "effect_stop").size(), c.starts.size());
}

INSTANTIATE_TEST_SUITE_P(
    Items, RepeatedSound,
    ::testing::Values(
        RepeatCase{"robot_twice", 6, "Robot.json", "Toy_sound4.mp3", {0, 1.0}},
        RepeatCase{
            "helicopter_three_times", 7, "Helicopter.json", "Vehical_Sound4.mp3", {0, 2.47, 4.94}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureBoard, ItemsPoppingInCannotBeTapped) {
  // The shapes grow after 0.15 s (items 1-5) and 0.3 s (6-10), for 0.2 s each.
  std::string circle = tapItem(5, "Circle.json"), pentagon = tapItem(5, "Pentagon.json");
  // The board enters about 0.5 s after the button press, so the first circle tap falls about 0.3 s
  // into its life, inside the circle's growth from 0.15 to 0.35 s, and the pentagon tap soon after
  // 0.3 s, where its own growth begins. The second pair of taps comes past 0.6 s, when both have
  // finished.
  auto r = run(kToSounds + pressButton(5) + "wait 0.78\n" + circle + "wait 0.02\n" + pentagon +
               "dump early.json\nwait 0.3\n" + circle + pentagon + "wait 0.1\n");
  double t0 = boardShownAt(r, "Shape_View");
  auto said = [&](const char* file) {
    std::vector<double> out;
    for (const std::string& line : r.events("effect", file))
      out.push_back(timeOf(line) - t0);
    return out;
  };
  ASSERT_EQ(said("Shape_sound1.mp3").size(), 1u);
  // Growth ends at 0.15 + 0.2 = 0.35 s for the circle and at 0.3 + 0.2 = 0.5 s for the pentagon; a
  // single sound later than that means the early tap itself went unanswered.
  EXPECT_GT(said("Shape_sound1.mp3").front(), 0.35);
  ASSERT_EQ(said("Shape_sound6.mp3").size(), 1u);
  EXPECT_GT(said("Shape_sound6.mp3").front(), 0.5);
  // The dump needs a name of its own: boardOf and itemOf return references into it, which would
  // dangle if it were a temporary.
  DumpNode early = dumpOf(r, "early.json");
  const DumpNode& board = boardOf(early);
  EXPECT_GT(itemOf(board, "Circle.json").scaleX, 0.5) << "tapped while growing";
  EXPECT_LT(itemOf(board, "Pentagon.json").scaleX, 1);
  EXPECT_GT(itemOf(board, "Pentagon.json").scaleX, 0.3);
}

class TrainDrive : public ::testing::TestWithParam<bool> {};

TEST_P(TrainDrive, DrivesOffAndBackToItsPlaceAndCannotBeTappedMeanwhile) {
  bool tall = GetParam();
  // On the tall screen both turning points move out by 167: the drive ends at -367 instead of
  // -200, and the return begins at 1491 instead of 1324.
  double shift = tall ? 167 : 0;
  const DumpNode& train = itemOf(layoutOf(7, tall), "Train.json");
  std::string tap = tapOn(train);
  // Timed from the first tap: left.json at about 1.57 s is just before the end of the 1.6 s drive
  // out, and right.json at about 1.67 s is just into the 2 s return. The second tap, at about 3.47
  // s, still falls inside the 3.6 s of the whole trip, with the train nearly home; home.json
  // follows at about 3.68 s.
  auto r = run((tall ? kToSoundsTall : kToSounds) + toCategory(7, tall) + tap +
               "dump start.json\nwait 1.55\ndump left.json\nwait 0.1\ndump right.json\n"
               "wait 1.8\n" +
               tap + "wait 0.2\ndump home.json\n");
  // Counting starts at the board's entry because the category button plays tap.mp3 as well, about
  // 0.5 s earlier.
  EXPECT_EQ(effectsSince(r, boardShownAt(r, "Vehical"), "tap.mp3"), 1u) << "the train's own";
  EXPECT_EQ(effectCount(r, "Vehical_Sound8.mp3"), 1u) << "the tap during the drive is ignored";
  DumpNode start = dumpOf(r, "start.json"), left = dumpOf(r, "left.json"),
           right = dumpOf(r, "right.json"), home = dumpOf(r, "home.json");
  const DumpNode& setOff = itemOf(boardOf(start), "Train.json");
  EXPECT_EQ(setOff.anim, "Tap");
  EXPECT_EQ(setOff.queued, 2) << "Tap twice, then the idle loop";
  // Linear from 460.09 to -200 - iphonPos over 1.6 s; then from beyond the right edge back.
  double atLeft = itemOf(boardOf(left), "Train.json").x;
  // On the normal screen this is 460.09 - 660.09 * 1.567 / 1.6, about -186. The extra 1/60 is the
  // frame that tapAt runs after the tap. The train covers about 7 points a frame, so 12 allows for
  // less than two frames.
  EXPECT_NEAR(atLeft, 460.09 + (-200 - shift - 460.09) * (1.55 + 1.0 / 60) / 1.6, 12);
  double atRight = itemOf(boardOf(right), "Train.json").x;
  double from = 1024 + shift + 300;
  EXPECT_NEAR(atRight, from + (460.09 - from) * (0.05 + 1.0 / 60) / 2.0, 20);
  const DumpNode& back = itemOf(boardOf(home), "Train.json");
  EXPECT_NEAR(back.x, 460.09, 1e-3);
  EXPECT_NEAR(back.y, 287.16, 1e-3);
  EXPECT_EQ(back.actions, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, TrainDrive, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "tall" : "normal"; });

TEST(PictureBoard, BirdSevenIdlesOnIdle2UntilItsFirstTap) {
  // The wait of 2.8 s outlasts the 2.67 s for which BusyTime expects a bird to be busy, so the
  // dump shows the loop that follows the tap animation. The first idle, Idle2, is checked by the
  // bird's row in kItems.
  auto r = run(kToSounds + toCategory(9) + tapItem(9, "Bird_7.json") + "wait 2.8\ndump b.json\n");
  EXPECT_EQ(effectCount(r, "Bird_sond_7.mp3"), 1u);
  DumpNode root = dumpOf(r, "b.json");
  EXPECT_EQ(itemOf(boardOf(root), "Bird_7.json").anim, "Idle");
}

} // namespace

namespace {

// How long a cloud stands still at each end of its crossings, run by run, in samples.
struct Stops {
  std::vector<int> left, right;
};
// Groups equal neighbouring samples into runs and keeps the runs that stand at an end. With ends
// -300 and 1400, the samples 5, -300, -300, -300, 5, 1400, 7 give left {3} and right {}: the lone
// 1400 is not counted as a stop. Positions are compared exactly, so a cloud must rest precisely on
// leftX or rightX.
Stops stopsOf(const std::vector<double>& xs, double leftX, double rightX) {
  Stops out;
  size_t s = 0;
  while (s < xs.size() && (xs[s] == leftX || xs[s] == rightX))
    ++s; // where it stands when sampling begins is not a whole stop
  while (s < xs.size()) {
    size_t from = s;
    while (s < xs.size() && xs[s] == xs[from])
      ++s;
    if (s == xs.size()) break; // nor is where it stands when sampling ends
    int length = int(s - from);
    if (xs[from] == leftX) out.left.push_back(length);
    if (xs[from] == rightX && length > 1) out.right.push_back(length);
  }
  return out;
}

TEST(PictureBoard, CloudsWaitTheSameAtEachEndOfEveryCrossing) {
  // Sampled every 0.1 s for 75 s: two or more crossings each way.
  std::string script = kToSounds + toCategory(8);
  const int kSamples = 750;
  for (int s = 0; s < kSamples; ++s)
    script += "frames 6\ndump c" + std::to_string(s) + ".json\n";
  auto r = run(script);
  std::vector<double> cloud1, cloud2;
  for (int s = 0; s < kSamples; ++s) {
    DumpNode root = dumpOf(r, "c" + std::to_string(s) + ".json");
    auto sprites = childrenOf(boardOf(root), "Sprite");
    ASSERT_EQ(sprites.size(), 3u);
    cloud1.push_back(sprites[1]->x);
    cloud2.push_back(sprites[2]->x);
  }
  for (const auto& [name, xs] : {std::pair{"Cloud_1", cloud1}, std::pair{"Cloud_2", cloud2}}) {
    Stops stops = stopsOf(xs, -300, 1400);
    ASSERT_GE(stops.left.size(), 2u) << name;
    ASSERT_GE(stops.right.size(), 1u) << name;
    // Each stop is compared with the first at the same end; one sample of difference is allowed,
    // because a wait may begin and end between two samples.
    for (const std::vector<int>* end : {&stops.left, &stops.right})
      for (int length : *end)
        EXPECT_NEAR(length, end->front(), 1) << name << ": the waits were drawn once";
    // Both wait 1 to 3 s at the left end.
    EXPECT_GE(stops.left.front(), 9) << name;
    // Three seconds are 30 samples, plus the one that sampling may add; the lower limit is 10 less
    // one.
    EXPECT_LE(stops.left.front(), 31) << name;
  }
}

} // namespace
