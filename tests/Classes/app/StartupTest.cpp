// Start-up, lifecycle and the launch-time flags, through the headless driver.
#include "support/GameScript.h"

#include "Classes/app/Globals.h"
#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace pipit::test {
namespace {

struct DeviceCase {
  int w, h;
  bool tall;
  int designW, designH;
};

// The device class comes from the screen in pixels; the design area follows the orientation.
TEST(Startup, DeviceClassAndDesignAreaFollowTheScreen) {
  const DeviceCase cases[] = {
      {1024, 768, false, 1024, 768},   // 4:3, ratio 0.75
      {1920, 1080, true, 1024, 768},   // 16:9
      {1080, 720, true, 1024, 768},    // 3:2
      {1000, 700, true, 1024, 768},    // exactly 0.7 counts as tall
      {1001, 701, false, 1024, 768},   // just above 0.7
      {768, 1024, false, 768, 1024},   // portrait
      {1024, 1024, false, 1024, 1024}, // square
      {720, 1280, true, 768, 1024},    // tall portrait
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(eng::format("%dx%d", c.w, c.h));
    ScriptResult r = runScript(eng::format("size %d %d\nstart\nwait 1.6\ndump m.json\n", c.w, c.h));
    expectClean(r);
    ASSERT_EQ(r.events("start").size(), 1u);
    const std::string start = r.events("start").front();
    EXPECT_NE(start.find(eng::format("\"design\":[%d,%d]", c.designW, c.designH)),
              std::string::npos)
        << start;
    EXPECT_NE(start.find(c.tall ? "\"tall\":true" : "\"tall\":false"), std::string::npos) << start;
    EXPECT_EQ(isIphone5, c.tall);
    EXPECT_EQ(iphonPos, c.tall ? 167 : 0);
    // The shelf sits iphonPos further left on tall screens.
    Dump main = sceneDump(r, "m.json");
    const DumpNode* shelf = main.root.findImage("main_self.png");
    ASSERT_NE(shelf, nullptr);
    EXPECT_NEAR(shelf->x, 1.84 - (c.tall ? 167 : 0), 1e-3);
  }
}

TEST(Startup, StoresAdScaleRatioAndStartsTheMusicThenTheSplash) {
  shell::Options options = testOptions();
  ScriptResult r = runScript("start\nframes 1\n", options);
  expectClean(r);
  EXPECT_EQ(r.count("settings", "\"key\":\"AdScaleRatio\""), 1u);
  std::ifstream file(options.data + "/settings.txt");
  ASSERT_TRUE(file.good()) << "no settings file in " << options.data;
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("AdScaleRatio"), std::string::npos) << text.str();

  ASSERT_EQ(r.count("music"), 1u);
  EXPECT_NE(r.events("music").front().find("\"file\":\"background_music.mp3\",\"loop\":true"),
            std::string::npos);
  ASSERT_FALSE(r.events("screen").empty());
  EXPECT_NE(r.events("screen").front().find("SplashScreen"), std::string::npos);
}

// In the background nothing advances: the splash timer waits, and music and effects pause.
TEST(Startup, BackgroundStopsTheLoopAndForegroundResumesEverything) {
  ScriptResult r = runScript("start\nwait 1.6\nbackground\nwait 3\nforeground\nwait 1.0\n"
                             "background\nwait 1\nforeground\nwait 0.1\n");
  expectClean(r);
  // The main screen came 1.5 s after start; then the title sound plays into the background.
  ASSERT_EQ(screenTimes(r, "MainScreen").size(), 1u);
  std::vector<std::string> ops;
  for (const auto& line : r.trace) {
    for (const char* op :
         {"\"ev\":\"loop\",\"running\":false", "\"ev\":\"loop\",\"running\":true",
          "\"op\":\"pause\"", "\"op\":\"resume\"", "\"op\":\"pause_all\"", "\"op\":\"resume_all\""})
      if (line.find(op) != std::string::npos) ops.push_back(op);
  }
  const std::vector<std::string> expected = {
      "\"ev\":\"loop\",\"running\":false", "\"op\":\"pause\"",  "\"op\":\"pause_all\"",
      "\"ev\":\"loop\",\"running\":true",  "\"op\":\"resume\"", "\"op\":\"resume_all\""};
  std::vector<std::string> twice = expected;
  twice.insert(twice.end(), expected.begin(), expected.end());
  EXPECT_EQ(ops, twice);
}

TEST(Startup, TheSplashTimerWaitsInTheBackground) {
  ScriptResult r = runScript("start\nwait 0.5\nbackground\nwait 3\nforeground\nwait 1.2\n");
  expectClean(r);
  std::vector<double> main = screenTimes(r, "MainScreen");
  ASSERT_EQ(main.size(), 1u);
  // The splash's 1.5 s (from its first frame at 0.017) plus the 3 s spent in the background.
  EXPECT_NEAR(main.front(), 0.017 + 1.5 + 3.0, 2 * kFrame);
}

// The toggles' flags are never kept: a new launch starts with sound and music on.
TEST(Startup, SoundAndMusicAreOnAtEveryLaunch) {
  ScriptResult first = runScript("start\nwait 3.5\ntap 63.74 719.45\nwait 0.5\n"
                                 "tap 167.07 719.95\nwait 0.5\n");
  expectClean(first);
  ASSERT_TRUE(isSoundOnOff);
  ASSERT_TRUE(isMusicOnOff);

  ScriptResult second = runScript("start\nwait 1.6\n");
  expectClean(second);
  EXPECT_FALSE(isSoundOnOff);
  EXPECT_FALSE(isMusicOnOff);
  EXPECT_EQ(second.count("effects_volume", "\"v\":1"), 1u);
  EXPECT_EQ(second.count("music_volume", "\"v\":0.2"), 1u);
  EXPECT_EQ(second.count("effects_volume", "\"v\":0"), 0u);
}

// With no host every bridge call finds nothing and changes nothing; the game goes on.
TEST(Startup, WithoutAHostTheSplashStillHandsOverAndBridgeCallsDoNothing) {
  ScriptResult r = runScript("start\nwait 3.5\nkey back\nwait 0.2\ntap 959.77 719.45\nwait 0.6\n"
                             "dump m.json\n",
                             optionsWith(shell::HostKind::None));
  expectClean(r);
  EXPECT_EQ(screenTimes(r, "MainScreen").size(), 1u);
  EXPECT_EQ(r.count("host", "\"method\":\"showExitDialog\""), 1u);
  EXPECT_EQ(r.count("host", "\"method\":\"moreApps\""), 1u);
  EXPECT_EQ(r.count("host", "\"found\":true"), 0u);
  EXPECT_EQ(sceneDump(r, "m.json").scene, "MainScreen");
}

} // namespace
} // namespace pipit::test
