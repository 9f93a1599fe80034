// The headless driver and the command line, run against a small stand-in game.
#include "support/ScriptRun.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/app/Options.h"
#include "platform/headless/Script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace {

using pipit::test::runScript;
using pipit::test::testOptions;

// A layer that logs every touch in design points and every key.
struct ProbeLayer : eng::Layer {
  bool init() override {
    // The base init runs first, and a failure there returns before any listener or timer is
    // attached.
    if (!eng::Layer::init()) return false;
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](eng::Touch* t, eng::Event*) {
      ENG_LOGD("probe", "began %.1f %.1f", double(t->getLocation().x), double(t->getLocation().y));
      return true;
    };
    touch->onTouchEnded = [](eng::Touch* t, eng::Event*) {
      ENG_LOGD("probe", "ended %.1f %.1f", double(t->getLocation().x), double(t->getLocation().y));
    };
    auto& dispatcher = eng::Director::instance().getEventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](int code, eng::Event*) { ENG_LOGD("probe", "key %d", code); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
    // The number comes from the engine's random generator, cut to 0..999, so the trace carries a
    // value that depends on the seed. The seed test compares these lines.
    schedule([](float) { ENG_LOGD("probe", "second %u", eng::random32() % 1000); }, "tick", 1.0f);
    return true;
  }
};

// Puts one ProbeLayer in a scene on a fixed 1024 x 768 design. Going to the background stops the
// director's animation and coming back starts it again, which the background test sees as one
// "running":false and one "running":true loop event.
struct ProbeApp : eng::Application {
  bool applicationDidFinishLaunching() override {
    eng::Director& d = eng::Director::instance();
    d.setDesignResolutionSize(1024, 768);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::makeAutoreleased<ProbeLayer>());
    d.runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override { eng::Director::instance().stopAnimation(); }
  void applicationWillEnterForeground() override { eng::Director::instance().startAnimation(); }
};

pipit::shell::GameHooks probeHooks() {
  pipit::shell::GameHooks h;
  h.nativeInit = [](void*) {
    // A static local is built on the first call only, so every later run in this test process
    // keeps the same ProbeApp. It is never deleted.
    static ProbeApp* app = new ProbeApp();
    (void)app;
  };
  return h;
}

// Each call takes fresh test options, so a run that needs a different size has to call runScript
// itself.
pipit::test::ScriptResult probe(const std::string& script) {
  return runScript(script, testOptions(), probeHooks());
}

TEST(Script, ErrorsNameTheirLine) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"start\nwiat 1\n", "line 2: unknown command 'wiat'"},
      {"# comment\n\nstart\ntap 1\n", "line 4: tap needs X Y"},
      {"wait -1\n", "line 1: wait needs seconds"},
      {"shot ../x.png\n", "line 1: shot needs a relative file name"},
      {"key fast\n", "line 1: key needs 'back' or a key code"},
      {"size 0 10\n", "line 1: size needs two whole numbers"},
  };
  for (const Case& c : cases) {
    pipit::headless::Script script;
    std::string error;
    EXPECT_FALSE(pipit::headless::parseScript(c.script, script, error)) << c.script;
    // rfind from position 0 matches only at the beginning, so the parser may add more detail after
    // the expected text.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

TEST(Driver, RunErrorsNameTheLineAndFail) {
  auto r = probe("start\nsize 10 10\n");
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.error, "line 2: size must come before start");
  r = probe("wait 1\n");
  EXPECT_EQ(r.rc, 1);
  // Only the line number is checked here, not the wording of the message.
  EXPECT_NE(r.error.find("line 1"), std::string::npos);
}

// The surface is twice the design in both directions (2048 / 1024 = 2), so a tap taken as surface
// pixels would be logged as 50 100 rather than 100 200.
TEST(Driver, TouchesArriveInDesignPointsAndTimeMovesByFrames) {
  pipit::shell::Options o = testOptions();
  o.width = 2048;
  o.height = 1536;
  auto r = runScript("start\ntap 100 200\nwait 1\nkey back\nkey 9\nframes 1\n", o, probeHooks());
  ASSERT_EQ(r.rc, 0) << r.error;
  auto start = r.events("start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_NE(start[0].find(R"("w":2048,"h":1536,"design":[1024,768])"), std::string::npos);
  ASSERT_EQ(r.count("log", "began 100.0 200.0"), 1u);
  ASSERT_EQ(r.count("log", "ended 100.0 200.0"), 1u);
  // start's frame, the tap's frame, then 60 frames; the keys arrive in the frame after.
  auto keys = r.events("log", "key ");
  ASSERT_EQ(keys.size(), 2u);
  // 1 + 1 + 60 = 62 frames have run before the keys; they come with frame 63, and 63 / 60 = 1.050
  // s.
  EXPECT_NE(keys[0].find(R"("t":1.050)"), std::string::npos) << keys[0];
  // The script's 'back' reaches the listener as key code 6, while a number such as 9 is passed on
  // as it is.
  EXPECT_NE(keys[0].find("key 6"), std::string::npos);
  EXPECT_NE(keys[1].find("key 9"), std::string::npos);
}

TEST(Driver, SameSeedSameTraceAndBackgroundStopsTheLoop) {
  const char* script = "seed 7\nstart\nwait 3\nbackground\nwait 2\nforeground\nwait 1\n";
  auto a = probe(script);
  auto b = probe(script);
  ASSERT_EQ(a.rc, 0) << a.error;
  // The whole trace is compared, so anything in it taken from the real clock or the process would
  // break this.
  EXPECT_EQ(a.trace, b.trace);
  // A tick each second while running, none in the 2 s of background.
  EXPECT_EQ(a.count("log", "second "), 4u);
  EXPECT_EQ(a.count("loop", R"("running":false)"), 1u);
  EXPECT_EQ(a.count("loop", R"("running":true)"), 1u);
  auto c = probe("seed 8\nstart\nwait 3\n");
  // Waiting 3 s gives each run at least one tick to index. Only the first tick's number is
  // compared.
  EXPECT_NE(a.events("log", "second ")[0], c.events("log", "second ")[0]);
}

TEST(Driver, DumpIsWrittenAndKept) {
  auto r = probe("start\nwait 0.1\ndump sub/scene.json\n");
  ASSERT_EQ(r.rc, 0) << r.error;
  ASSERT_EQ(r.dumps.count("sub/scene.json"), 1u);
  const std::string& json = r.dumps.at("sub/scene.json");
  EXPECT_NE(json.find(R"("scene":"ProbeLayer")"), std::string::npos);
  std::ifstream f(r.outDir + "/sub/scene.json");
  std::string onDisk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The copy kept in the result and the file under the output directory must match byte for byte.
  EXPECT_EQ(onDisk, json);
  simdjson::dom::parser parser;
  // The parsed document lives in the parser's memory, so the parser must outlive it.
  auto doc = pipit::test::parseJson(parser, json);
  EXPECT_EQ(std::string_view(doc["root"]["children"].at(0)["type"]), "ProbeLayer");
}

TEST(CommandLine, UnknownOptionsPrintUsageAndExitWithTwo) {
  // The path is relative, so the test must run in the directory that holds the executable.
  // std::system returns a wait status, which has to be checked with WIFEXITED before the exit code
  // is taken from it.
  int status = std::system("./pipit --no-such-option 2>/dev/null");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  pipit::shell::Options o;
  std::string error;
  const char* argv[] = {"pipit", "--size", "800x600", "--seed", "5", "--host", "none"};
  // The count of 7 includes the program name.
  ASSERT_TRUE(pipit::shell::parseOptions(7, const_cast<char**>(argv), o, error)) << error;
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.seed, 5u);
  EXPECT_EQ(o.host, pipit::shell::HostKind::None);
  const char* bad[] = {"pipit", "--size", "800by600"};
  EXPECT_FALSE(pipit::shell::parseOptions(3, const_cast<char**>(bad), o, error));
}

} // namespace
