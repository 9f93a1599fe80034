// The splash: 1.5 s whatever the child does, then the main screen without a fade.
#include "game/app/GameScript.h"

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

} // namespace
} // namespace pipit::test
