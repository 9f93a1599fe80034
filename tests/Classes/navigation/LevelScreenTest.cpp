// The level screen through the driver: the fly-in, the choice on touch-up, the back key and tall
// screens. Reached by the play button; it runs from about 4.1 s on.
#include "support/GameScript.h"

#include "engine/core/Log.h"

namespace pipit::test {
namespace {

const std::string kToLevel = "start\nwait 3.5\ntap 615.33 436.41\nwait 0.7\n";

struct CardRest {
  const char* image;
  double x, y;
};
const CardRest kRest[] = {{"Level_Thumb1.png", 150.6, 659.55},
                          {"Level_Thumb2.png", 412.67, 125},
                          {"Level_Thumb3.png", 643.28, 659.55},
                          {"Level_Thumb4.png", 883.89, 125}};
const CardRest kRestTall[] = {{"Level_Thumb1.png", 120.6, 659.55},
                              {"Level_Thumb2.png", 392.67, 125},
                              {"Level_Thumb3.png", 633.28, 659.55},
                              {"Level_Thumb4.png", 903.89, 125}};

double levelStart(const ScriptResult& r) {
  std::vector<double> t = screenTimes(r, "LevelScreen");
  return t.empty() ? -1 : t.front();
}

// A point inside card n at rest.
std::string cardPoint(const Dump& d, int n) {
  const DumpNode* card = d.root.findImage(eng::format("Level_Thumb%d.png", n));
  return card ? eng::format("%.2f %.2f", card->centreX(), card->centreY()) : "0 0";
}

TEST(LevelScreen, CardsFlyInToTheirRestingPlaces) {
  for (bool tall : {false, true}) {
    SCOPED_TRACE(tall ? "tall" : "normal");
    std::string size = tall ? "size 1920 1080\n" : "";
    ScriptResult r = runScript(size + kToLevel + "dump start.json\nwait 2\ndump rest.json\n");
    expectClean(r);
    ASSERT_GT(levelStart(r), 0);
    Dump rest = sceneDump(r, "rest.json");
    EXPECT_NEAR(rest.screen().scaleX, tall ? 0.75 : 1.0, 1e-6);
    for (const CardRest& c : tall ? kRestTall : kRest) {
      const DumpNode* card = rest.root.findImage(c.image);
      ASSERT_NE(card, nullptr) << c.image;
      EXPECT_NEAR(card->x, c.x, 1e-2) << c.image;
      EXPECT_NEAR(card->y, c.y, 1e-2) << c.image;
      EXPECT_NEAR(card->scaleX, 1.0, 1e-6);
      EXPECT_EQ(card->actions, 0);
    }
    const DumpNode* home = rest.root.findImage("Home.png");
    ASSERT_NE(home, nullptr);
    EXPECT_NEAR(home->x, 46.27 - (tall ? 167 : 0), 1e-2);
    // The last card has not left its start yet when the screen has just arrived.
    Dump arrived = sceneDump(r, "start.json");
    const DumpNode* fourth = arrived.root.findImage("Level_Thumb4.png");
    ASSERT_NE(fourth, nullptr);
    EXPECT_NEAR(fourth->y, -375, 1e-2);
  }
}

// A card still flying in can be chosen; 0.6 s after the lift its mode opens.
TEST(LevelScreen, ACardChosenWhileFlyingInOpensItsMode) {
  ScriptResult probe = runScript(kToLevel + "wait 0.3\ndump fly.json\n");
  Dump fly = sceneDump(probe, "fly.json");
  const DumpNode* second = fly.root.findImage("Level_Thumb2.png");
  ASSERT_NE(second, nullptr);
  ASSERT_GT(second->actions, 0);
  ScriptResult r = runScript(kToLevel + "wait 0.3\ntap " + cardPoint(fly, 2) + "\nwait 1\n");
  expectClean(r);
  ASSERT_EQ(r.count("effect", "test2.mp3"), 1u);
  double chosen = traceNumber(r.events("effect", "test2.mp3").front(), "t");
  std::vector<double> next = screenTimes(r, "Song_View");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NEAR(next.front() - chosen, 0.6, 1.5 * kFrame);
  EXPECT_EQ(r.count("host"), 0u); // no advertisement on this path
}

TEST(LevelScreen, OnlyTheFirstChoiceCountsAndTheLiftDecides) {
  ScriptResult settle = runScript(kToLevel + "wait 2\ndump rest.json\n");
  Dump rest = sceneDump(settle, "rest.json");
  struct Case {
    const char* name;
    std::string script;
    const char* mode; // null: nothing is chosen
  };
  const Case cases[] = {
      {"down on a card, up beside every card",
       "down " + cardPoint(rest, 1) + "\nwait 0.2\nmove 512 30\nwait 0.1\nup 512 30\nwait 1\n",
       nullptr},
      {"second card after the first",
       "tap " + cardPoint(rest, 3) + "\nwait 0.1\ntap " + cardPoint(rest, 4) +
           "\nwait 0.1\ntap 46.27 722.96\nwait 1\n",
       "Sound_View"},
      {"down on one card, up on another",
       "down " + cardPoint(rest, 3) + "\nwait 0.2\nmove 500 400\nwait 0.1\nmove " +
           cardPoint(rest, 4) + "\nwait 0.1\nup " + cardPoint(rest, 4) + "\nwait 1\n",
       "PlayArea"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptResult r = runScript(kToLevel + "wait 2\n" + c.script);
    expectClean(r);
    EXPECT_EQ(r.count("effect", "test2.mp3"), c.mode ? 1u : 0u);
    EXPECT_EQ(r.count("effect", "tap.mp3"), 1u); // the play button's; home did not react
    if (c.mode) {
      EXPECT_EQ(screenTimes(r, c.mode).size(), 1u);
    }
    EXPECT_EQ(r.count("screen"), c.mode ? 4u : 3u); // splash, main, level, the mode if chosen
  }
}

TEST(LevelScreen, TheFirstCardOpensTheInstrumentScreen) {
  ScriptResult settle = runScript(kToLevel + "wait 2\ndump rest.json\n");
  ScriptResult r = runScript(kToLevel + "wait 2\ntap " +
                             cardPoint(sceneDump(settle, "rest.json"), 1) + "\nwait 1\n");
  expectClean(r);
  EXPECT_EQ(screenTimes(r, "Instrument").size(), 1u);
}

// The press on touch-up: a card pulses to 0.8 and gets the "Letter_Tap.plist" burst at the centre
// of its content; the home button pulses to 0.6 and gets none.
TEST(LevelScreen, ThePressPulsesTheCardWithItsBurstOrTheHomeButton) {
  ScriptResult settle = runScript(kToLevel + "wait 2\ndump rest.json\n");
  Dump rest = sceneDump(settle, "rest.json");
  struct Case {
    const char* image;
    std::string at;
    double peak;
    size_t bursts;
  };
  const Case cases[] = {{"Level_Thumb1.png", cardPoint(rest, 1), 0.8, 1},
                        {"Level_Thumb3.png", cardPoint(rest, 3), 0.8, 1},
                        {"Home.png", "46.27 722.96", 0.6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    ScriptResult r = runScript(kToLevel + "wait 2\ntap " + c.at +
                               "\nframes 1\ndump pressed.json\nwait 0.28\ndump peak.json\n");
    expectClean(r);
    Dump pressed = sceneDump(r, "pressed.json");
    const DumpNode* node = pressed.root.findImage(c.image);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->countType("ParticleSystem"), c.bursts);
    EXPECT_EQ(pressed.root.countType("ParticleSystem"), c.bursts); // on no other card
    if (c.bursts) {
      const DumpNode& burst = node->children.front();
      EXPECT_EQ(burst.type, "ParticleSystem");
      // Centre of the card's content size, in the card's own space.
      EXPECT_NEAR(burst.x, node->wbox[2] / node->scaleX / 2, 0.5);
      EXPECT_NEAR(burst.y, node->wbox[3] / node->scaleY / 2, 0.5);
    }
    Dump atPeak = sceneDump(r, "peak.json"); // kept alive while its nodes are read
    const DumpNode* peak = atPeak.root.findImage(c.image);
    ASSERT_NE(peak, nullptr);
    EXPECT_NEAR(peak->scaleX, c.peak, 0.02);
    EXPECT_NEAR(peak->scaleY, c.peak, 0.02);
  }
}

TEST(LevelScreen, HomeButtonReturnsToTheMainScreen) {
  ScriptResult r = runScript(kToLevel + "wait 2\ntap 46.27 722.96\nwait 1\n");
  expectClean(r);
  ASSERT_EQ(screenTimes(r, "MainScreen").size(), 2u);
  double tapped = traceNumber(r.events("effect", "tap.mp3").back(), "t");
  EXPECT_NEAR(screenTimes(r, "MainScreen").back() - tapped, 0.6, 1.5 * kFrame);
}

// The back key leaves at once, also in the 0.6 s after a choice; the choice dies with the screen.
TEST(LevelScreen, BackKeyLeavesForTheMainScreenEvenAfterAChoice) {
  ScriptResult settle = runScript(kToLevel + "wait 2\ndump rest.json\n");
  Dump rest = sceneDump(settle, "rest.json");
  ScriptResult r = runScript(kToLevel + "wait 2\ntap " + cardPoint(rest, 2) +
                             "\nwait 0.3\nkey back\nwait 1.5\n");
  expectClean(r);
  EXPECT_EQ(screenTimes(r, "MainScreen").size(), 2u);
  EXPECT_EQ(screenTimes(r, "Song_View").size(), 0u);
  EXPECT_EQ(r.count("effects", "stop_all"), 2u); // the play button's, then the back key's
  ASSERT_GE(r.count("effect", "tap.mp3"), 2u);
  double pressed = traceNumber(r.events("effect", "tap.mp3").back(), "t");
  EXPECT_NEAR(screenTimes(r, "MainScreen").back(), pressed, kFrame / 2);
}

// The back key read in the very frame the chosen mode was due to open still wins: swept over
// the frames around the end of the 0.6 s, the key is never lost. Read before the mode opened it
// leads to the main screen; read after, the mode screen's own back key leads to the level screen.
TEST(LevelScreen, TheBackKeyIsNeverLostToAChoiceDueInTheSameFrame) {
  ScriptResult settle = runScript(kToLevel + "wait 2\ndump rest.json\n");
  std::string tap = "tap " + cardPoint(sceneDump(settle, "rest.json"), 2) + "\n";
  const std::vector<std::string> toMain = {"SplashScreen", "MainScreen", "LevelScreen",
                                           "MainScreen"};
  const std::vector<std::string> viaMode = {"SplashScreen", "MainScreen", "LevelScreen",
                                            "Song_View", "LevelScreen"};
  bool sawMain = false, sawMode = false;
  for (int frames = 33; frames <= 39; ++frames) {
    SCOPED_TRACE(frames);
    ScriptResult r = runScript(kToLevel + "wait 2\n" + tap + eng::format("frames %d\n", frames) +
                               "key back\nwait 0.5\n");
    expectClean(r);
    std::vector<std::string> names;
    for (const auto& line : r.events("screen")) {
      simdjson::dom::parser parser;
      names.emplace_back(std::string_view(parseJson(parser, line)["name"]));
    }
    EXPECT_TRUE(names == toMain || names == viaMode) << ::testing::PrintToString(names);
    sawMain = sawMain || names == toMain;
    sawMode = sawMode || names == viaMode;
  }
  // The sweep straddles the moment the mode opens.
  EXPECT_TRUE(sawMain);
  EXPECT_TRUE(sawMode);
}

TEST(LevelScreen, TheChosenModesBackKeyGoesBackToTheLevelScreen) {
  ScriptResult settle = runScript(kToLevel + "wait 2\ndump rest.json\n");
  ScriptResult r =
      runScript(kToLevel + "wait 2\ntap " + cardPoint(sceneDump(settle, "rest.json"), 2) +
                "\nwait 1\nkey 3\nwait 0.1\nkey back\nwait 0.1\n");
  expectClean(r);
  EXPECT_EQ(screenTimes(r, "Song_View").size(), 1u);
  EXPECT_EQ(screenTimes(r, "LevelScreen").size(), 2u);
}

// A second finger on another card while the first is down opens nothing: the first finger's
// card opens alone, whichever finger lifts first.
TEST(LevelScreen, ASecondFingerOnTheCardsOpensNothingMore) {
  ScriptResult settle = runScript(kToLevel + "wait 2\ndump rest.json\n");
  Dump rest = sceneDump(settle, "rest.json");
  const std::string three = cardPoint(rest, 3), four = cardPoint(rest, 4);
  const std::string downs = "down " + three + " 0\nframes 2\ndown " + four + " 4\nframes 2\n";
  for (const std::string& ups : {"up " + four + " 4\nframes 2\nup " + three + " 0\n",
                                 "up " + three + " 0\nframes 2\nup " + four + " 4\n"}) {
    SCOPED_TRACE(ups);
    ScriptResult r = runScript(kToLevel + "wait 2\n" + downs + ups + "wait 1.5\n");
    expectClean(r);
    EXPECT_EQ(r.count("effect", "test2.mp3"), 1u);
    EXPECT_EQ(screenTimes(r, "Sound_View").size(), 1u);
    EXPECT_EQ(r.count("screen"), 4u);
  }
}

} // namespace
} // namespace pipit::test
