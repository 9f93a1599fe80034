// The main screen through the driver: entry, the touch tests with their busy rule, the toggles,
// the back key and tall screens. The screen is built at 1.517 s (the splash's 1.5 s).
#include "support/GameScript.h"

#include "Classes/app/Globals.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace pipit::test {
namespace {

constexpr double kBuilt = 0.017 + 1.5;
// After every entry action has settled (the toggles take 1.4 s).
const std::string kSettled = "start\nwait 3.5\n";

// Where the play button is 0.45 s into the main screen, in the middle of its jump.
const DumpNode* findIn(const Dump& d, const std::string& image) { return d.root.findImage(image); }

TEST(MainScreen, EveryNodeOfTheLayoutInOrderWithTheSkeletonsIdling) {
  ScriptResult r = runScript(kSettled + "dump m.json\n");
  expectClean(r);
  Dump d = sceneDump(r, "m.json");
  ASSERT_EQ(d.scene, "MainScreen");
  EXPECT_NEAR(d.screen().scaleX, 1.0, 1e-6); // a 4:3 screen is not squeezed
  std::vector<std::string> order;
  for (const DumpNode& n : d.screen().children)
    order.push_back(n.type == "SkeletonNode" ? "skeleton" : n.image);
  const std::vector<std::string> expected = {
      "mainbg.png",      "mainpanel.png",      "main_self.png",     "miantrumpetshadow.png",
      "miantrumpet.png", "maindrumshadow.png", "mainxylophone.png", "maindrum.png",
      "skeleton",        "skeleton",           "moreapps.png",      "mainplay.png",
      "Sound.png",       "Music_on.png"};
  EXPECT_EQ(order, expected);
  const DumpNode* panel = findIn(d, "mainpanel.png");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->children.size(), 3u);
  EXPECT_NEAR(panel->x, 518.99, 1e-2);
  EXPECT_NEAR(panel->y, 737.07, 1e-2);
  const DumpNode* xylophone = findIn(d, "mainxylophone.png");
  ASSERT_EQ(xylophone->children.size(), 1u);
  EXPECT_EQ(xylophone->children.front().z, -1);
  const DumpNode* play = findIn(d, "mainplay.png");
  EXPECT_NEAR(play->x, 615.33, 1e-2);
  EXPECT_NEAR(play->y, 436.41, 1e-2);
  EXPECT_NEAR(findIn(d, "moreapps.png")->x, 959.77, 1e-2);
  EXPECT_NEAR(findIn(d, "Sound.png")->scaleX, 1.0, 1e-3);
  // The title sound right at build; the bee's animations listed.
  EXPECT_EQ(r.count("effect", "title.mp3"), 1u);
  EXPECT_GE(r.count("log", "\"text\":\"Idle "), 1u);
}

// The play button answers even mid-jump; the level screen comes 0.6 s after the last press.
TEST(MainScreen, PlayWorksDuringItsDropInAndLeavesAfterTheLastPress) {
  ScriptResult probe = runScript("start\nwait 1.95\ndump d.json\n");
  Dump midJump = sceneDump(probe, "d.json");
  const DumpNode* play = findIn(midJump, "mainplay.png");
  ASSERT_NE(play, nullptr);
  ASSERT_GT(play->actions, 0);
  std::string at = eng::format("%.2f %.2f", play->centreX(), play->centreY());
  ScriptResult r =
      runScript("start\nwait 1.95\ntap " + at + "\nwait 0.3\ntap " + at + "\nwait 1\n");
  expectClean(r);
  std::vector<std::string> taps = r.events("effect", "tap.mp3");
  ASSERT_EQ(taps.size(), 2u);
  EXPECT_EQ(r.count("effects", "stop_all"), 2u);
  std::vector<double> level = screenTimes(r, "LevelScreen");
  ASSERT_EQ(level.size(), 1u);
  EXPECT_NEAR(level.front() - traceNumber(taps.back(), "t"), 0.6, 1.5 * kFrame);
}

// Each step's node, tapped while busy, does nothing; tapped when idle again, it reacts. Busy
// lasts as long as the longest action: the title 1.45 s, the rabbit its 3 s guitar, the bee 2.43 s.
TEST(MainScreen, BusyCharactersTitleAndTogglesIgnoreTaps) {
  ScriptResult r =
      runScript(kSettled + "tap 519 700\nwait 0.5\ntap 519 700\nwait 1.1\ntap 519 700\n" // title
                           "tap 317 250\nwait 1.0\ntap 317 250\nwait 1.0\ntap 317 250\n"
                           "wait 1.1\ntap 317 250\n" // rabbit: busy as long as its 3 s sound
                           "tap 781 200\ndump bee1.json\nwait 1.5\ntap 781 200\ndump bee2.json\n"
                           "wait 1.5\ntap 781 200\ndump bee3.json\nwait 0.1\n");
  expectClean(r);
  EXPECT_EQ(r.count("effect", "title.mp3"), 1u + 2u); // build, then two of three taps
  EXPECT_EQ(r.count("effect", "Guitar_main.mp3"), 2u);
  EXPECT_EQ(r.count("effect", "Mainscreen_Piano.mp3"), 2u);
  // Two particle systems per accepted tap on the bee, none while it is busy; never removed.
  EXPECT_EQ(sceneDump(r, "bee1.json").root.countType("ParticleSystem"), 2u);
  EXPECT_EQ(sceneDump(r, "bee2.json").root.countType("ParticleSystem"), 2u);
  EXPECT_EQ(sceneDump(r, "bee3.json").root.countType("ParticleSystem"), 4u);
}

// The title board dropping in and the more-apps button sliding in are busy: a tap on either,
// where it is at that moment, does nothing (and nothing else lies under those points).
TEST(MainScreen, TheTitleBoardAndMoreAppsIgnoreTapsWhileTheyEnter) {
  struct Case {
    const char* image;
    const char* wait; // into the run: 0.68 s and 0.43 s into the main screen
  };
  const Case cases[] = {{"mainpanel.png", "2.2"}, {"moreapps.png", "1.95"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    std::string entering = std::string("start\nwait ") + c.wait + "\n";
    ScriptResult probe = runScript(entering + "dump p.json\n");
    Dump p = sceneDump(probe, "p.json");
    const DumpNode* node = findIn(p, c.image);
    ASSERT_NE(node, nullptr);
    ASSERT_GT(node->actions, 0);
    // The middle of the part of the node that is on the screen.
    double left = std::max(node->wbox[0], 0.0),
           right = std::min(node->wbox[0] + node->wbox[2], 1024.0);
    double bottom = std::max(node->wbox[1], 0.0),
           top = std::min(node->wbox[1] + node->wbox[3], 768.0);
    ASSERT_GT(right - left, 40);
    ASSERT_GT(top - bottom, 40);
    ScriptResult r = runScript(
        entering + eng::format("tap %.2f %.2f\n", (left + right) / 2, (bottom + top) / 2) +
        "wait 0.6\n");
    expectClean(r);
    EXPECT_EQ(r.count("effect", "title.mp3"), 1u); // only the one at build
    EXPECT_EQ(r.count("effect", "tap.mp3"), 0u);
    EXPECT_EQ(r.count("host"), 0u);
  }
}

TEST(MainScreen, TogglesFlipImagesFlagsAndVolumes) {
  ScriptResult r = runScript(
      "start\nwait 2.5\ntap 63.74 719.45\n" // still dropping in: ignored
      "wait 1\ntap 63.74 719.45\nwait 0.1\ntap 63.74 719.45\ndump off.json\n" // busy: ignored
      "wait 0.5\ntap 167.07 719.95\nwait 0.5\ndump musicoff.json\ntap 167.07 719.95\nwait 0.5\n"
      "tap 63.74 719.45\nwait 0.5\ndump on.json\n");
  expectClean(r);
  Dump off = sceneDump(r, "off.json");
  EXPECT_NE(findIn(off, "Mute.png"), nullptr);
  EXPECT_NE(findIn(sceneDump(r, "musicoff.json"), "Music_off.png"), nullptr);
  Dump on = sceneDump(r, "on.json");
  EXPECT_NE(findIn(on, "Sound.png"), nullptr);
  EXPECT_NE(findIn(on, "Music_on.png"), nullptr);
  EXPECT_FALSE(isSoundOnOff);
  EXPECT_FALSE(isMusicOnOff);
  std::vector<double> effects, music;
  for (const auto& e : r.events("effects_volume"))
    effects.push_back(traceNumber(e, "v"));
  for (const auto& e : r.events("music_volume"))
    music.push_back(traceNumber(e, "v"));
  EXPECT_EQ(effects, (std::vector<double>{1, 0, 1}));
  EXPECT_EQ(music.size(), 3u);
  EXPECT_NEAR(music.at(0), 0.2, 1e-6);
  EXPECT_EQ(music.at(1), 0);
  EXPECT_NEAR(music.at(2), 0.12, 1e-6); // not the 0.2 of the build
  // The tap sounds, also the one that muted: it starts before the switch.
  EXPECT_EQ(r.count("effect", "tap.mp3"), 4u);
}

// A main screen built while both flags say muted (back from the level screen) shows the muted
// images and sets both volumes to 0, not to the 1.0 and 0.2 of an unmuted build.
TEST(MainScreen, AMainScreenBuiltWhileMutedShowsAndKeepsTheMutedToggles) {
  ScriptResult r =
      runScript(kSettled + "tap 63.74 719.45\nwait 0.5\ntap 167.07 719.95\nwait 0.5\n"
                           "tap 615.33 436.41\nwait 0.7\nkey back\nwait 0.1\ndump back.json\n");
  expectClean(r);
  ASSERT_EQ(screenTimes(r, "MainScreen").size(), 2u);
  Dump back = sceneDump(r, "back.json");
  ASSERT_EQ(back.scene, "MainScreen");
  EXPECT_NE(findIn(back, "Mute.png"), nullptr);
  EXPECT_NE(findIn(back, "Music_off.png"), nullptr);
  EXPECT_EQ(findIn(back, "Sound.png"), nullptr);
  EXPECT_EQ(findIn(back, "Music_on.png"), nullptr);
  EXPECT_TRUE(isSoundOnOff);
  EXPECT_TRUE(isMusicOnOff);
  std::vector<double> effects, music;
  for (const auto& e : r.events("effects_volume"))
    effects.push_back(traceNumber(e, "v"));
  for (const auto& e : r.events("music_volume"))
    music.push_back(traceNumber(e, "v"));
  EXPECT_EQ(effects, (std::vector<double>{1, 0, 0}));
  ASSERT_EQ(music.size(), 3u);
  EXPECT_EQ(music[1], 0);
  EXPECT_EQ(music[2], 0);
}

TEST(MainScreen, BackKeyAsksForTheExitDialogAndStays) {
  ScriptResult r = runScript(kSettled + "key 5\nwait 0.1\nkey back\nwait 1\ndump m.json\n");
  expectClean(r);
  EXPECT_EQ(r.count("effect", "tap.mp3"), 1u);
  EXPECT_EQ(r.count("host", "\"cls\":\"HostActivity\",\"method\":\"showExitDialog\""), 1u);
  EXPECT_EQ(r.count("effects", "stop_all"), 0u);
  EXPECT_EQ(sceneDump(r, "m.json").scene, "MainScreen");
  EXPECT_EQ(screenTimes(r, "MainScreen").size(), 1u);
}

TEST(MainScreen, MoreAppsAsksTheHostAfterItsPulse) {
  ScriptResult r =
      runScript(kSettled + "tap 959.77 719.45\nwait 0.2\ntap 959.77 719.45\nwait 0.5\n");
  expectClean(r);
  ASSERT_EQ(r.count("host", "moreApps"), 1u);
  double asked = traceNumber(r.events("host", "moreApps").front(), "t");
  double tapped = traceNumber(r.events("effect", "tap.mp3").front(), "t");
  EXPECT_NEAR(asked - tapped, 0.4, 1.5 * kFrame);
  EXPECT_EQ(r.count("effect", "tap.mp3"), 1u); // the second tap hit a busy button
}

TEST(MainScreen, TallScreensSqueezeAndPushEdgeItemsOutward) {
  shell::Options o = testOptions();
  ScriptResult r = runScript("size 1920 1080\n" + kSettled + "dump m.json\n", o);
  expectClean(r);
  Dump d = sceneDump(r, "m.json");
  EXPECT_NEAR(d.screen().scaleX, 0.75, 1e-6);
  EXPECT_NEAR(d.screen().scaleY, 1.0, 1e-6);
  struct Shift {
    const char* image;
    double x;
  };
  const Shift shifts[] = {{"main_self.png", 1.84 - 167},  {"miantrumpet.png", 38.28 - 167},
                          {"maindrum.png", 35.79 - 167},  {"mainxylophone.png", 21.31 - 167},
                          {"Sound.png", 63.74 - 167},     {"Music_on.png", 167.07 - 167},
                          {"moreapps.png", 959.77 + 167}, {"mainplay.png", 615.33}};
  for (const Shift& s : shifts) {
    const DumpNode* n = findIn(d, s.image);
    ASSERT_NE(n, nullptr) << s.image;
    EXPECT_NEAR(n->x, s.x, 1e-2) << s.image;
  }
  // A toggle in the widened margin still answers (its point goes through the squeeze).
  ScriptResult tap =
      runScript("size 1920 1080\n" + kSettled + "tap " +
                    eng::format("%.2f", 512 + (63.74 - 167 - 512) * 0.75) + " 719.45\nwait 0.5\n",
                o);
  EXPECT_EQ(tap.count("effects_volume", "\"v\":0"), 1u);
}

} // namespace
} // namespace pipit::test
