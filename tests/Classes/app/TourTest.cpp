// The built-in tour visits every screen and every part of one (each instrument, board and
// character scene) at any screen size: its taps find their buttons in the running scene.
#include "support/ScriptRun.h"

#include "Classes/app/Screen.h"
#include "Classes/characters/PlayArea.h"
#include "Classes/sounds/Sound_View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDump.h"
#include "platform/shell/Launch.h"
#include "tools/assetgen/Manifest.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace {

// Runs the tour at `w` × `h` line by line, calling `look` after each line with the running
// scene.
void stepTour(int w, int h, const std::function<void(const eng::Scene&)>& look) {
  pipit::shell::Options o = pipit::test::testOptions();
  o.width = w;
  o.height = h;
  pipit::headless::Driver driver(o, pipit::shell::gameHooks());
  std::istringstream tour(pipit::shell::gameHooks().tourScript());
  for (std::string line; std::getline(tour, line);) {
    if (line == "quit") break;
    if (driver.step(line + "\n") != 0) {
      ADD_FAILURE() << w << "x" << h << ": " << driver.error();
      break;
    }
    if (const eng::Scene* scene = eng::Director::instance().getRunningScene()) look(*scene);
  }
  driver.end();
}

// The screens and screen parts the tour shows at `w` × `h`, named as the profile names them
// ("Sound_View/Flag").
std::set<std::string> visited(int w, int h) {
  std::set<std::string> parts;
  stepTour(w, h, [&parts](const eng::Scene& scene) {
    if (scene.getChildren().empty()) return;
    std::string part = runningSubScreen();
    parts.insert(scene.getChildren().front()->typeName() + (part.empty() ? "" : "/" + part));
  });
  return parts;
}

// Every file named in a scene dump's nodes: images, skeletons, particle definitions.
void filesIn(simdjson::dom::element node, std::set<std::string>& out) {
  for (const char* key : {"image", "skeleton", "particles"}) {
    std::string_view file;
    if (node[key].get(file) == simdjson::SUCCESS && !file.empty()) out.insert(std::string(file));
  }
  for (simdjson::dom::element child : node["children"].get_array())
    filesIn(child, out);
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

namespace {

TEST(Tour, EveryFileItsScreensShowOrPlayIsOneTheManifestMakes) {
  // What the screens ask for, read from the running game (the scene after each line of the
  // tour, every sound it starts) rather than from a list: a file a table names but the manifest
  // lacks shows here, whichever table it is in.
  std::set<std::string> shown;
  simdjson::dom::parser parser;
  int sink = eng::trace::addSink([&shown](const std::string& line) {
    if (line.find("\"ev\":\"effect\"") == std::string::npos &&
        line.find("\"ev\":\"music\"") == std::string::npos)
      return;
    simdjson::dom::parser p;
    std::string_view file;
    if (pipit::test::parseJson(p, line)["file"].get(file) == simdjson::SUCCESS)
      shown.insert(std::string(file));
  });
  stepTour(1024, 768, [&](const eng::Scene& scene) {
    filesIn(pipit::test::parseJson(parser, eng::dumpScene(&scene))["root"], shown);
  });
  eng::trace::removeSink(sink);

  assetgen::Manifest manifest;
  manifest.load(std::string(PIPIT_SOURCE_DIR) + "/assets/manifest");
  ASSERT_TRUE(manifest.errors.empty()) << manifest.errors.front();
  std::set<std::string> made;
  for (const assetgen::Item& item : manifest.items)
    made.insert(item.outputs.begin(), item.outputs.end());
  EXPECT_GT(shown.size(), 300u); // every screen's pictures, skeletons and sounds
  for (const std::string& file : shown)
    EXPECT_TRUE(made.count(file)) << file;
}

} // namespace
