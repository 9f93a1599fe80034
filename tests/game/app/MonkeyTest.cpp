// The monkey on the real game: it finds its way through the screens by what they show.
#include "support/ScriptRun.h"

#include <gtest/gtest.h>

namespace {

TEST(GameMonkey, ReachesTheScreensAndPlaysWithoutAnError) {
  pipit::headless::Driver driver(pipit::test::testOptions(), pipit::shell::gameHooks());
  ASSERT_EQ(driver.runMonkey(1500, 3), 0) << driver.error();
  const auto& report = driver.monkeyReport();
  EXPECT_EQ(report.events, 1500u);
  for (const char* screen : {"SplashScreen", "MainScreen", "LevelScreen", "Instrument"})
    EXPECT_GT(report.screens.count(screen), 0u) << screen << " was never reached";
  EXPECT_EQ(report.errors, 0u);
}

} // namespace
