// The splash: 1.5 s whatever the child does, then the main screen without a fade.
#include "support/GameScript.h"

namespace pipit::test {
namespace {

TEST(SplashScreen, LastsItsFullTimeWhateverIsTappedAndHandsOverWithoutAFade) {
  ScriptResult r = runScript("start\ntap 512 384\nwait 0.3\ntap 100 100\nkey back\nwait 0.2\n"
                             "key back\ndown 600 600\nwait 0.5\nup 600 600\nwait 0.6\n");
  expectClean(r);
  std::vector<double> main = screenTimes(r, "MainScreen");
  ASSERT_EQ(main.size(), 1u);
  EXPECT_NEAR(main.front(), 0.017 + 1.5, kFrame / 2);
  EXPECT_EQ(r.count("screen", "\"name\":\"MainScreen\",\"fade\":0"), 1u);
  // Claimed and ignored: the lifted touches are logged, nothing plays, the host is not asked.
  EXPECT_EQ(r.count("log", "Vec2(512.00,384.00)"), 1u);
  EXPECT_EQ(r.count("log", "Vec2(600.00,600.00)"), 1u);
  EXPECT_EQ(r.count("host"), 0u);
  for (const auto& e : r.events("effect"))
    EXPECT_GE(traceNumber(e, "t"), main.front()) << e;
}

// The picture sits unscaled at the window centre, and the splash is never squeezed, tall or not.
TEST(SplashScreen, ThePictureIsCentredAndUnsqueezedOnEveryScreen) {
  for (const char* size : {"", "size 1920 1080\n"}) {
    SCOPED_TRACE(*size ? size : "4:3");
    ScriptResult r = runScript(std::string(size) + "start\nwait 0.5\ndump s.json\n");
    expectClean(r);
    Dump d = sceneDump(r, "s.json");
    ASSERT_EQ(d.scene, "SplashScreen");
    EXPECT_NEAR(d.screen().scaleX, 1.0, 1e-6);
    const DumpNode* picture = d.root.findImage("SplashIPAD.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_NEAR(picture->x, 512, 1e-3);
    EXPECT_NEAR(picture->y, 384, 1e-3);
    EXPECT_NEAR(picture->scaleX, 1.0, 1e-6);
    EXPECT_NEAR(picture->scaleY, 1.0, 1e-6);
  }
}

// The timer runs on the frame loop: a second in the background adds a second to the splash.
TEST(SplashScreen, TheBackgroundHoldsTheTimer) {
  ScriptResult r = runScript("start\nwait 0.5\nbackground\nwait 1\nforeground\nwait 1.5\n");
  expectClean(r);
  std::vector<double> main = screenTimes(r, "MainScreen");
  ASSERT_EQ(main.size(), 1u);
  EXPECT_NEAR(main.front(), 0.017 + 1.5 + 1.0, 1.5 * kFrame);
}

} // namespace
} // namespace pipit::test
