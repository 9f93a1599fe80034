// The monkey on the real game: it finds its way through the screens (and the instrument screen's
// record button) by what they show.
#include "support/ScriptRun.h"

#include <gtest/gtest.h>

namespace {

TEST(GameMonkey, ReachesTheScreensAndPlaysWithoutAnError) {
  size_t recordings = 0;
  int sink = eng::trace::addSink([&](const std::string& line) {
    recordings += line.find("\"ev\":\"recording\",\"op\":\"start\"") != std::string::npos;
  });
  pipit::headless::Driver driver(pipit::test::testOptions(), pipit::shell::gameHooks());
  int rc = driver.runMonkey(1500, 3);
  eng::trace::removeSink(sink);
  ASSERT_EQ(rc, 0) << driver.error();
  const auto& report = driver.monkeyReport();
  EXPECT_EQ(report.events, 1500u);
  for (const char* screen : {"SplashScreen", "MainScreen", "LevelScreen", "Instrument"})
    EXPECT_GT(report.screens.count(screen), 0u) << screen << " was never reached";
  EXPECT_EQ(report.errors, 0u);
  // Aimed at what the screens show, it finds the instrument screen's record button too.
  EXPECT_GT(recordings, 0u);
}

} // namespace
