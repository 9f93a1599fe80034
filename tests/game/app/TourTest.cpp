// The built-in tour visits every screen and every part of one (each instrument, board and
// character scene) at any screen size: its taps find their buttons in the running scene.
#include "support/ScriptRun.h"

#include "Classes/app/Screen.h"
#include "Classes/characters/PlayArea.h"
#include "Classes/sounds/Sound_View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/app/Launch.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

// The screens and screen parts the tour shows at `w` × `h`, named as the profile names them
// ("Sound_View/Flag"): the tour is run line by line and the running one noted after each line.
std::set<std::string> visited(int w, int h) {
  pipit::shell::Options o = pipit::test::testOptions();
  o.width = w;
  o.height = h;
  std::set<std::string> parts;
  pipit::headless::Driver driver(o, pipit::shell::gameHooks());
  std::istringstream tour(pipit::shell::gameHooks().tourScript());
  for (std::string line; std::getline(tour, line);) {
    if (line == "quit") break;
    if (driver.step(line + "\n") != 0) {
      ADD_FAILURE() << w << "x" << h << ": " << driver.error();
      break;
    }
    const eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene || scene->getChildren().empty()) continue;
    std::string part = runningSubScreen();
    parts.insert(scene->getChildren().front()->typeName() + (part.empty() ? "" : "/" + part));
  }
  driver.end();
  return parts;
}

size_t countPrefixed(const std::set<std::string>& parts, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& p : parts)
    n += p.rfind(prefix, 0) == 0;
  return n;
}

TEST(Tour, VisitsEveryScreenAndEveryPartOfOneAtAnySize) {
  // At the default size: every board and scene of the menus' own tables, five instruments.
  const std::set<std::string> all = visited(1024, 768);
  EXPECT_EQ(countPrefixed(all, "Sound_View/"), Sound_View::menuTable().boards.size());
  EXPECT_EQ(countPrefixed(all, "PlayArea/"), PlayArea::menuTable().boards.size());
  EXPECT_EQ(countPrefixed(all, "Instrument/"), 5u);
  for (const char* screen : {"SplashScreen", "MainScreen", "LevelScreen", "Song_View"})
    EXPECT_TRUE(all.count(screen)) << screen;
  // A wide phone (its menus laid out for tall screens), a portrait screen, a 4:3 one larger
  // than the design: the same screens and parts.
  for (auto [w, h] : {std::pair{2340, 1080}, {768, 1024}, {1600, 1200}})
    EXPECT_EQ(visited(w, h), all) << w << "x" << h;
}

} // namespace
