// The eight character scenes through the headless driver: what a tap finds (bounding boxes,
// hidden hit shapes, busy characters), the tap animations and their guards, the scene's sound
// guard, the idle queues, the decorations, the tall-screen rows and the log lines. Tap points are
// read from a first run's dump of the scene as it arrives; runs are deterministic, so a second
// run with the taps finds the characters where the dump saw them.
#include "Classes/characters/CharacterScript.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using chartest::choose;
using chartest::effectsSince;
using chartest::Item;
using chartest::kToCharacters;
using chartest::logCount;
using chartest::Menu;
using chartest::menuOf;
using chartest::run;
using chartest::tapAt;
using pipit::test::screenTimes;
using pipit::test::ScriptResult;

enum { kMonsters = 1, kCats = 2, kFrogs = 3, kPandas = 4, kCows = 5, kPenguins = 6 };

std::string toScene(int n) { return kToCharacters + (n == 1 ? "" : choose(n)); }

// The scene n as it arrives (one run per scene, kept).
const Menu& arrival(int n) {
  static std::map<int, Menu> seen;
  auto it = seen.find(n);
  if (it != seen.end()) return it->second;
  ScriptResult r = run(toScene(n) + "dump arrival.json\n");
  return seen[n] = menuOf(r, "arrival.json");
}

// The class of scene n, as the menu's table makes it.
const char* sceneName(int n) { return arrival(n).scene.c_str(); }

// Where a tap finds character i: its pose box's centre, or, in a pixel-test scene, a point on
// the lower body of its hit shape.
std::string tapOn(int n, int i) {
  const Menu& m = arrival(n);
  if (!m.hitSprites.empty()) {
    const Item& shape = m.hitSprites.at(size_t(i - 1));
    return tapAt(shape.cx(), shape.box[1] + shape.box[3] * 0.3);
  }
  const Item& c = m.characters.at(size_t(i - 1));
  return tapAt(c.cx(), c.cy());
}

double sceneShownAt(const ScriptResult& r, const char* name) {
  auto lines = r.events("layer", std::string("\"name\":\"") + name + "\"");
  EXPECT_FALSE(lines.empty()) << name;
  return lines.empty() ? 0 : pipit::test::traceNumber(lines.back(), "t");
}

size_t tapsAnimating(const Menu& m) {
  return size_t(std::count_if(m.characters.begin(), m.characters.end(),
                              [](const Item& c) { return c.anim == "Tap" || c.anim == "Tap2"; }));
}

// --- what a tap finds ---------------------------------------------------------------------------

TEST(CharacterScene, ATapOnTheBackgroundDoesNothingAndPlaysNothing) {
  for (int n : {kMonsters, kCows, kCats}) {
    auto r = run(toScene(n) + "tap 512 30\nframes 2\ndump after.json\n");
    const char* name = sceneName(n);
    EXPECT_TRUE(effectsSince(r, sceneShownAt(r, name)).empty()) << name;
    Menu m = menuOf(r, "after.json");
    EXPECT_EQ(tapsAnimating(m), 0u) << name;
    for (const Item& c : m.characters)
      EXPECT_EQ(c.actions, 0) << name;
    EXPECT_EQ(m.background.actions, 0) << name;
  }
}

TEST(CharacterScene, ASecondTapWithinTheGuardIsIgnoredAndTheCharacterBehindReacts) {
  // Cows 2 and 4 overlap: the first tap takes cow 2 (searched first), the second, inside cow
  // 2's guard, falls through to cow 4, and a third, inside both guards, finds nobody.
  const Menu& m = arrival(kCows);
  const Item &two = m.characters.at(1), &four = m.characters.at(3);
  const double x = (std::max(two.box[0], four.box[0]) +
                    std::min(two.box[0] + two.box[2], four.box[0] + four.box[2])) /
                   2;
  const double y = (std::max(two.box[1], four.box[1]) +
                    std::min(two.box[1] + two.box[3], four.box[1] + four.box[3])) /
                   2;
  ASSERT_TRUE(two.contains(x, y) && four.contains(x, y));
  auto r = run(toScene(kCows) + tapAt(x, y) + "dump first.json\nwait 0.3\n" + tapAt(x, y) +
               "dump second.json\nwait 0.3\n" + tapAt(x, y) + "dump third.json\n");
  Menu first = menuOf(r, "first.json"), second = menuOf(r, "second.json"),
       third = menuOf(r, "third.json");
  EXPECT_EQ(first.characters[1].anim, "Tap");
  EXPECT_NE(first.characters[3].anim, "Tap");
  EXPECT_EQ(second.characters[3].anim, "Tap");
  EXPECT_EQ(third.characters[1].queued, second.characters[1].queued);
  EXPECT_EQ(third.characters[3].queued, second.characters[3].queued);
  EXPECT_EQ(tapsAnimating(third), 2u);
  // The first sound's guard (at least 0.99 s) silences the second tap.
  EXPECT_EQ(effectsSince(r, sceneShownAt(r, "Animation_Cow")).size(), 1u);
}

TEST(CharacterScene, QuickTapsOnDifferentCharactersEachAnimateButOnlyTheFirstIsHeard) {
  auto r = run(toScene(kMonsters) + tapOn(kMonsters, 1) + "wait 0.1\n" + tapOn(kMonsters, 2) +
               "wait 0.1\n" + tapOn(kMonsters, 5) + "dump after.json\n");
  Menu m = menuOf(r, "after.json");
  for (int i : {1, 2, 5})
    EXPECT_EQ(m.characters.at(size_t(i - 1)).anim, "Tap") << i;
  EXPECT_EQ(tapsAnimating(m), 3u);
  EXPECT_EQ(effectsSince(r, sceneShownAt(r, "Animal_Monster")).size(), 1u);
  EXPECT_EQ(m.background.actions, 1) << "the one sound guard";
}

TEST(CharacterScene, ATapOnATransparentPartOfAHitShapeMissesInsideTheRectangle) {
  for (int n : {kCats, kPenguins}) {
    const Menu& m = arrival(n);
    const Item &shape = m.hitSprites.at(0), &character = m.characters.at(0);
    // The bottom-left corner of the hit shape, inside the character's own rectangle too.
    const double x = std::max(shape.box[0], character.box[0]) + 4;
    const double y = std::max(shape.box[1], character.box[1]) + 4;
    ASSERT_TRUE(shape.contains(x, y) && character.contains(x, y)) << n;
    auto r = run(toScene(n) + tapAt(x, y) + "dump miss.json\n" + tapOn(n, 1) + "dump hit.json\n");
    EXPECT_EQ(tapsAnimating(menuOf(r, "miss.json")), 0u) << n;
    EXPECT_EQ(menuOf(r, "hit.json").characters.at(0).anim, "Tap") << n;
    EXPECT_EQ(effectsSince(r, sceneShownAt(r, sceneName(n))).size(), 1u) << n;
  }
}

TEST(CharacterScene, HitShapesHideBehindTheBackgroundAtTheirCharactersPositions) {
  const Menu& cats = arrival(kCats);
  ASSERT_EQ(cats.hitSprites.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    const Item &shape = cats.hitSprites[i], &cat = cats.characters[i];
    EXPECT_EQ(shape.z, -1);
    // (0, 130) above the cat; sprite 1 another 30 up, sprite 6 20 to the left.
    EXPECT_NEAR(shape.x, cat.x + (i == 5 ? -20 : 0), 1e-3) << i;
    EXPECT_NEAR(shape.y, cat.y + 130 + (i == 0 ? 30 : 0), 1e-3) << i;
  }
  const Menu& penguins = arrival(kPenguins);
  for (size_t i = 0; i < 6; ++i)
    EXPECT_NEAR(penguins.hitSprites.at(i).y, penguins.characters.at(i).y + 146, 1e-3) << i;
}

// --- tap animations and guards ------------------------------------------------------------------

TEST(CharacterScene, FourAcceptedTapsPlayTapTap2TapTap2) {
  std::string script = toScene(kMonsters);
  for (int k = 1; k <= 4; ++k)
    script += tapOn(kMonsters, 4) + "dump tap" + std::to_string(k) + ".json\nwait 1.5\n";
  auto r = run(script);
  const char* expected[] = {"Tap", "Tap2", "Tap", "Tap2"};
  for (int k = 1; k <= 4; ++k) {
    Item monster = menuOf(r, "tap" + std::to_string(k) + ".json").characters.at(3);
    EXPECT_EQ(monster.anim, expected[k - 1]) << k;
    EXPECT_EQ(monster.tag, k % 2) << k; // the next tap's animation
    EXPECT_EQ(monster.actions, 1) << k; // the guard
  }
  EXPECT_EQ(logCount(r, "Animal_Monster", "Tap 4"), 4u);
}

TEST(CharacterScene, CowsGuardThemselvesLongerBeforeTap2) {
  // "Tap" guards 1.33 s, "Tap2" 1.5 s: 1.4 s after each, the first is over, the second not.
  auto r = run(toScene(kCows) + tapOn(kCows, 3) + "wait 1.4\n" + tapOn(kCows, 3) +
               "dump tap2.json\nwait 1.4\n" + tapOn(kCows, 3) + "dump early.json\nwait 0.2\n" +
               tapOn(kCows, 3) + "dump late.json\n");
  EXPECT_EQ(menuOf(r, "tap2.json").characters.at(2).anim, "Tap2");
  // "Tap2" (1.0 s) has played out by then; the ignored tap left the tag alone.
  Item early = menuOf(r, "early.json").characters.at(2);
  EXPECT_NE(early.anim, "Tap");
  EXPECT_EQ(early.tag, 0);
  EXPECT_EQ(early.actions, 1);
  Item late = menuOf(r, "late.json").characters.at(2);
  EXPECT_EQ(late.anim, "Tap");
  EXPECT_EQ(late.tag, 1);
}

// --- idle
// -----------------------------------------------------------------------------------------

TEST(CharacterScene, IdleQueuesAtBuildAndAfterATap) {
  // Counted patterns hold 500 entries; the first one has started at build.
  const struct {
    int n;
    std::set<std::string> first;
  } cases[] = {{kMonsters, {"Idle", "Idle2"}},
               {kCats, {"Idle2"}},
               {kCows, {"Idle"}},
               {kFrogs, {"Idle", "Idle2"}}};
  for (const auto& c : cases)
    for (const Item& character : arrival(c.n).characters) {
      EXPECT_TRUE(c.first.count(character.anim)) << c.n << " " << character.anim;
      EXPECT_EQ(character.queued, 499) << c.n;
    }
  // After a tap: "Tap" with the after-tap pattern's 500 entries behind it.
  auto r = run(toScene(kMonsters) + tapOn(kMonsters, 6) + "dump tapped.json\n");
  EXPECT_EQ(menuOf(r, "tapped.json").characters.at(5).queued, 500);
}

TEST(CharacterScene, PenguinsNeverRunOutOfIdle) {
  for (const Item& penguin : arrival(kPenguins).characters) {
    EXPECT_EQ(penguin.anim, "Idle2");
    EXPECT_EQ(penguin.queued, 0);
  }
  auto r = run(toScene(kPenguins) + "wait 60\ndump later.json\n" + tapOn(kPenguins, 3) +
               "dump tapped.json\nwait 3\ndump after.json\nwait 60\ndump long-after.json\n");
  for (const Item& penguin : menuOf(r, "later.json").characters)
    EXPECT_EQ(penguin.anim, "Idle2");
  Item tapped = menuOf(r, "tapped.json").characters.at(2);
  EXPECT_EQ(tapped.anim, "Tap");
  EXPECT_EQ(tapped.queued, 1);
  EXPECT_EQ(menuOf(r, "after.json").characters.at(2).anim, "Idle2");
  EXPECT_EQ(menuOf(r, "long-after.json").characters.at(2).anim, "Idle2");
}

TEST(CharacterScene, ACharacterLeftAloneThroughAllItsIdleEntriesStandsStillUntilTapped) {
  // The cows alternate "Idle" (1.0 s) and "Idle_EB" (0.6 s): 500 entries take 400 s. The last
  // one, "Idle_EB", then holds its final pose.
  auto r = run(toScene(kCows) +
               "wait 390\ndump before.json\nwait 20\ndump still.json\n"
               "wait 1\ndump stiller.json\n" +
               tapOn(kCows, 1) + "dump tapped.json\n");
  for (const Item& cow : menuOf(r, "before.json").characters)
    EXPECT_GT(cow.queued, 0);
  Menu still = menuOf(r, "still.json"), stiller = menuOf(r, "stiller.json");
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(still.characters[i].anim, "Idle_EB") << i;
    EXPECT_EQ(still.characters[i].queued, 0) << i;
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(still.characters[i].box[k], stiller.characters[i].box[k]) << i << " " << k;
  }
  Item tapped = menuOf(r, "tapped.json").characters.at(0);
  EXPECT_EQ(tapped.anim, "Tap");
  EXPECT_EQ(tapped.queued, 500);
}

// --- sounds and logs
// ------------------------------------------------------------------------------

struct SoundCase {
  int n;
  std::vector<std::string> sounds;
  double longestGuard;
};

TEST(CharacterScene, OverManyTapsEverySoundOfEveryMemberIsHeard) {
  const SoundCase cases[] = {
      {kMonsters,
       {"Monstar_Sound1.mp3", "Monstar_Sound2.mp3", "Monstar_Sound3.mp3", "Monstar_Sound4.mp3",
        "Monstar_Sound5.mp3", "Monstar_Sound6.mp3"},
       2.06},
      {kCats, {"cat.mp3", "Cat2.mp3", "cat3.mp3", "cat1.mp3", "cat4.mp3"}, 0.99},
      {kFrogs, {"Frog_sound.mp3", "Frog_Sound1.mp3", "Frog_Sound2.mp3", "Frog_Sound3.mp3"}, 2.06},
      {kPandas, {"panda_1.mp3", "Panda1.mp3", "Panda2.mp3", "Panda3.mp3", "Panda4.mp3"}, 1.72},
      {kCows, {"Cow1.mp3", "Cow2.mp3", "cow.mp3"}, 2.57},
      {kPenguins, {"Penguin1.mp3", "Penguin2.mp3", "Penguine.mp3"}, 1.78},
      {7, {"Level3_sound1.mp3", "Level3_sound2.mp3", "Level3_sound3.mp3"}, 2.72},
      {8, {"Snow_Man1.mp3", "Snow_Man2.mp3", "Snow_Man3.mp3", "Snow_Man4.mp3"}, 3.71},
  };
  constexpr int kTaps = 48;
  for (const SoundCase& c : cases) {
    // Each tap waits out the longest sound guard, so every one of them draws a sound.
    std::string script = toScene(c.n);
    char wait[32];
    std::snprintf(wait, sizeof wait, "wait %.2f\n", std::max(c.longestGuard, 1.34) + 0.05);
    for (int k = 0; k < kTaps; ++k)
      script += tapOn(c.n, k % 6 + 1) + wait;
    auto r = run(script);
    const char* name = sceneName(c.n);
    auto played = effectsSince(r, sceneShownAt(r, name));
    EXPECT_EQ(played.size(), size_t(kTaps)) << name;
    for (const std::string& file : c.sounds)
      EXPECT_GE(chartest::effectCount(r, file), 1u) << name << " " << file;
  }
}

TEST(CharacterScene, EachMemberWritesItsOwnLogLines) {
  struct LogCase {
    int n;
    bool listsAnimations;
    std::vector<std::string> afterTapOnTwo; // in order
  };
  const LogCase cases[] = {
      {kMonsters, false, {"Tap 2"}}, {kCats, true, {}},
      {kFrogs, true, {"2"}},         {kPandas, true, {"Sound ", "Pand 2"}},
      {kCows, true, {"Vec2("}},      {kPenguins, false, {"Tap 2"}},
      {7, false, {"Tap 2"}},         {8, false, {"Tap 2"}},
  };
  for (const LogCase& c : cases) {
    const char* name = sceneName(c.n);
    auto r = run(toScene(c.n) + tapOn(c.n, 2));
    for (int i = 1; i <= 6; ++i)
      EXPECT_EQ(logCount(r, name, "Cat " + std::to_string(i)), 1u) << name << " " << i;
    // Five animations a skeleton, listed once per character.
    EXPECT_EQ(logCount(r, "mHelper", "Tap2 1.00"), c.listsAnimations ? 6u : 0u) << name;
    const double shown = sceneShownAt(r, name);
    std::vector<std::string> lines;
    for (const std::string& line : r.events("log", "\"tag\":\"" + std::string(name) + "\""))
      if (pipit::test::traceNumber(line, "t") > shown + 1e-6) lines.push_back(line);
    ASSERT_EQ(lines.size(), c.afterTapOnTwo.size()) << name;
    for (size_t k = 0; k < lines.size(); ++k)
      EXPECT_NE(lines[k].find("\"text\":\"" + c.afterTapOnTwo[k]), std::string::npos)
          << name << " " << lines[k];
  }
}

TEST(CharacterScene, TheCowsLogEveryTouchEvenOnTheBackground) {
  auto r = run(toScene(kCows) + "tap 512 30\nframes 1\n");
  EXPECT_EQ(logCount(r, "Animation_Cow", "Vec2(512.00,30.00)"), 1u);
}

// --- layout -----------------------------------------------------------------------------------

TEST(CharacterScene, DecorationsInTheirOrderAndPlaces) {
  struct Deco {
    const char* file;
    double x, y;
    long actions;
  };
  const struct {
    int n;
    std::vector<Deco> decorations;
  } cases[] = {
      {kMonsters,
       {{"monster_bg_part3.plist", 512, 384, 0},
        {"monster_bg_part2.plist", 512, 384, 0},
        {"Monster_front.png", 512, 0, 0},
        {"planet1.png", 931.31, 550.23, 1},
        {"planet2.png", 528.47, 587.66, 1},
        {"planet3.png", 107.17, 538.25, 1}}},
      {7, {{"Snow.plist", 512, 798, 0}}},
      {8, {{"monster_bg_part2.plist", 512, 940, 0}}},
      {kCats, {}},
  };
  for (const auto& c : cases) {
    const Menu& m = arrival(c.n);
    ASSERT_EQ(m.decorations.size(), c.decorations.size()) << c.n;
    for (size_t k = 0; k < c.decorations.size(); ++k) {
      const Item& d = m.decorations[k];
      EXPECT_EQ(d.file, c.decorations[k].file) << c.n;
      EXPECT_NEAR(d.x, c.decorations[k].x, 1e-3) << d.file;
      EXPECT_NEAR(d.y, c.decorations[k].y, 1e-3) << d.file;
      EXPECT_EQ(d.actions, c.decorations[k].actions) << d.file;
    }
  }
}

TEST(CharacterScene, CloudsDriftAcrossAndBackAtTheirOwnHeight) {
  // Cloud 1 crosses to x 1400 in 13 s and waits there at least 1 s; cloud 2 waits 1-2 s, then
  // crosses to x -300 in 13 s.
  auto r = run(toScene(kCows) + "wait 6.5\ndump half.json\nwait 7\ndump across.json\n");
  Menu half = menuOf(r, "half.json"), across = menuOf(r, "across.json");
  ASSERT_EQ(half.decorations.size(), 2u);
  const double age = half.t - sceneShownAt(r, "Animation_Cow");
  EXPECT_NEAR(half.decorations[0].x, -300 + 1700 * age / 13, 5);
  EXPECT_NEAR(half.decorations[0].y, 700, 1e-3);
  EXPECT_NEAR(across.decorations[0].x, 1400, 1e-3);
  EXPECT_GT(half.decorations[1].x, -300);
  EXPECT_LT(half.decorations[1].x, 1400);
  EXPECT_NEAR(half.decorations[1].y, 670, 1e-3);
  EXPECT_LT(across.decorations[1].x, half.decorations[1].x);
}

TEST(CharacterScene, ZOrdersWithTheirLaterChanges) {
  const struct {
    int n;
    int z[6];
  } cases[] = {
      {kMonsters, {8, 0, 8, 0, 0, 0}}, {kCats, {9, 9, 7, 6, 5, 4}},  {kPandas, {7, 0, 9, 0, 9, 0}},
      {kPenguins, {0, 8, 8, 8, 0, 0}}, {kFrogs, {8, 0, 0, 0, 0, 0}}, {kCows, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    for (size_t i = 0; i < 6; ++i)
      EXPECT_EQ(arrival(c.n).characters.at(i).z, c.z[i]) << c.n << " " << i + 1;
}

struct TallCase {
  int n, i;
  double x, y, scaleX, scaleY; // on the tall screen
  double x43, y43, scale43X;   // on the 4:3 screen
};

TEST(CharacterScene, TallScreensTakeTheWideRowsAndTheSantaScale) {
  const TallCase cases[] = {
      {kCats, 3, -49.55, 159.97, -0.32, 0.32, 124.67, 101.47, -0.32},
      {kCats, 6, 159.23, 288.16, 0.35, 0.35, 212.99, 266.19, 0.35},
      {kCows, 5, -18.36, 266.59, 0.63, 0.63, 94.19, 216.78, 0.53},
      {7, 4, 1033.96, 290.55, 1.12, 1.12, 579.39, 272.68, 1},
      {7, 1, -19.56, 132.41, 1.12, 1.12, 81.21, 156.37, 1},
      {8, 2, 13.66, 129.92, 1, 1, 113.66, 129.92, 1},
      {kPandas, 3, 6.14, 69.52, 1, 1, 126.14, 69.52, 1},
      {kFrogs, 1, 421.65, 98.47, 0.43, 0.43, 421.65, 98.47, 0.43},
      {kMonsters, 4, 836.97, 335.08, 1, 1, 836.97, 335.08, 1},
      {kPenguins, 5, 560.42, 327.59, 1, 1, 560.42, 327.59, 1},
  };
  std::map<int, Menu> tall;
  for (const TallCase& c : cases) {
    if (!tall.count(c.n)) {
      auto r = run(chartest::kToCharactersTall + (c.n == 1 ? "" : choose(c.n, true)) +
                   "dump tall.json\n");
      tall[c.n] = menuOf(r, "tall.json");
      ASSERT_EQ(tall[c.n].scene, sceneName(c.n));
    }
    const Item& t = tall[c.n].characters.at(size_t(c.i - 1));
    EXPECT_NEAR(t.x, c.x, 1e-3) << c.n << " " << c.i;
    EXPECT_NEAR(t.y, c.y, 1e-3) << c.n << " " << c.i;
    EXPECT_NEAR(t.scaleX, c.scaleX, 1e-5) << c.n << " " << c.i;
    EXPECT_NEAR(t.scaleY, c.scaleY, 1e-5) << c.n << " " << c.i;
    const Item& n = arrival(c.n).characters.at(size_t(c.i - 1));
    EXPECT_NEAR(n.x, c.x43, 1e-3) << c.n << " " << c.i;
    EXPECT_NEAR(n.y, c.y43, 1e-3) << c.n << " " << c.i;
    EXPECT_NEAR(n.scaleX, c.scale43X, 1e-5) << c.n << " " << c.i;
  }
  // The hit shapes follow the wide rows.
  const Item& shape = tall[kCats].hitSprites.at(0);
  EXPECT_NEAR(shape.x, 310.42, 1e-3);
  EXPECT_NEAR(shape.y, 98.87 + 130 + 30, 1e-3);
}

TEST(CharacterScene, OnATallScreenTapsStillFindTheCharacters) {
  // The menu is squeezed to 0.75 across; a tap on a wide-row cat's shape still finds it.
  auto first = run(chartest::kToCharactersTall + choose(kCats, true) + "dump tall.json\n");
  const Item shape = menuOf(first, "tall.json").hitSprites.at(3);
  auto r = run(chartest::kToCharactersTall + choose(kCats, true) +
               tapAt(shape.cx(), shape.box[1] + shape.box[3] * 0.3) + "dump tapped.json\n");
  EXPECT_EQ(menuOf(r, "tapped.json").characters.at(3).anim, "Tap");
}

} // namespace
