// The headless driver and the command line, run against a small stand-in game.
#include "support/ScriptRun.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/headless/Monkey.h"
#include "platform/headless/Script.h"
#include "platform/shell/Options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

using pipit::test::runScript;
using pipit::test::testOptions;

// A layer that logs every touch in design points and every key.
struct ProbeLayer : eng::Layer {
  bool init() override {
    if (!eng::Layer::init()) return false;
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](eng::Touch* t, eng::Event*) {
      ENG_LOGD("probe", "began %.1f %.1f", double(t->getLocation().x), double(t->getLocation().y));
      return true;
    };
    touch->onTouchMoved = [](eng::Touch* t, eng::Event*) {
      ENG_LOGD("probe", "moved %.1f %.1f", double(t->getLocation().x), double(t->getLocation().y));
    };
    touch->onTouchEnded = [](eng::Touch* t, eng::Event*) {
      ENG_LOGD("probe", "ended %.1f %.1f", double(t->getLocation().x), double(t->getLocation().y));
    };
    auto& dispatcher = eng::Director::instance().getEventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](int code, eng::Event*) { ENG_LOGD("probe", "key %d", code); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
    schedule([](float) { ENG_LOGD("probe", "second %u", eng::random32() % 1000); }, "tick", 1.0f);
    return true;
  }
};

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
    static ProbeApp* app = new ProbeApp();
    (void)app;
  };
  return h;
}

// The probe with a small target on it, and a large one that is hidden.
struct TargetLayer : ProbeLayer {
  bool init() override {
    if (!ProbeLayer::init()) return false;
    eng::Node* target = eng::Node::create();
    target->setContentSize({40, 40});
    target->setPosition({500, 300});
    addChild(target);
    eng::Node* hidden = eng::Node::create();
    hidden->setContentSize({300, 300});
    hidden->setVisible(false);
    addChild(hidden);
    return true;
  }
};

struct TargetApp : ProbeApp {
  bool applicationDidFinishLaunching() override {
    eng::Director& d = eng::Director::instance();
    d.setDesignResolutionSize(1024, 768);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::makeAutoreleased<TargetLayer>());
    d.runWithScene(scene);
    return true;
  }
};

// A monkey run on the target probe: its trace and its report.
struct MonkeyRun {
  int rc = 0;
  std::vector<std::string> trace;
  pipit::headless::Driver::MonkeyReport report;
};

MonkeyRun monkeyOnTargets(uint64_t events, uint64_t seed) {
  pipit::shell::GameHooks h;
  h.nativeInit = [](void*) {
    static TargetApp* app = new TargetApp();
    (void)app;
  };
  MonkeyRun r;
  int sink = eng::trace::addSink([&r](const std::string& line) { r.trace.push_back(line); });
  {
    pipit::headless::Driver driver(testOptions(), h);
    r.rc = driver.runMonkey(events, seed);
    r.report = driver.monkeyReport();
  }
  eng::trace::removeSink(sink);
  return r;
}

pipit::test::ScriptResult probe(const std::string& script) {
  return runScript(script, testOptions(), probeHooks());
}

// Runs the built executable (tests run in the build tree) and returns its exit status.
int exitStatus(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST(Script, ErrorsNameTheirLine) {
  struct Case {
    std::string script;
    const char* message;
  } cases[] = {
      {"start\nwiat 1\n", "line 2: unknown command 'wiat'"},
      {"# comment\n\nstart\ntap 1\n", "line 4: tap needs X Y"},
      {"wait -1\n", "line 1: wait needs seconds"},
      {"shot ../x.png\n", "line 1: shot needs a relative file name"},
      {"key fast\n", "line 1: key needs 'back' or a key code"},
      {"size 0 10\n", "line 1: size needs two whole numbers"},
      // One past the largest 64-bit number is refused, not clamped to it.
      {"seed 18446744073709551616\n", "line 1: seed needs a whole number"},
      {"seed +5\n", "line 1: seed needs a whole number"},
      // Bytes that are not printable are shown escaped, so the message stays one readable line.
      {"\xff\xfe\n", "line 1: unknown command '\\xff\\xfe'"},
      // A control byte is an error wherever it is: a NUL would cut a number short.
      {std::string("start\ntap 5\0abc 7\n", 18), "line 2: control byte \\x00 at column 6"},
      {std::string("start\0wait 1\n", 13), "line 1: control byte \\x00 at column 6"},
      {std::string("start # a note\0\n", 16), "line 1: control byte \\x00 at column 15"},
      {"\x01\xff\n", "line 1: control byte \\x01 at column 1"},
      {"wait\x1b 1\n", "line 1: control byte \\x1b at column 5"},
      {"wait\x7f 1\n", "line 1: control byte \\x7f at column 5"},
      // A CR is a control byte too, but for the one that ends a CRLF line.
      {"start\nwait\r1\n", "line 2: control byte \\x0d at column 5"},
      {"start\r\r\n", "line 1: control byte \\x0d at column 6"},
      {"start\nquit\r", "line 2: control byte \\x0d at column 5"},
      {"size 8193 600\n", "line 1: size needs two whole numbers W H, each 1 to 8192"},
      // A line over the limit is refused before it is split into its many words.
      {"start\n" +
           [] {
             std::string s;
             for (size_t i = 0; i <= pipit::headless::kMaxScriptLine; i += 2)
               s += "a ";
             return s;
           }() +
           "\n",
       "line 2: longer than 4096 bytes"},
      {std::string(100, 'w') + "\n",
       "line 1: unknown command 'wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...'"},
  };
  for (const Case& c : cases) {
    pipit::headless::Script script;
    std::string error;
    EXPECT_FALSE(pipit::headless::parseScript(c.script, script, error)) << c.script;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
  pipit::headless::Script script;
  std::string error;
  ASSERT_TRUE(pipit::headless::parseScript("seed 18446744073709551615\n", script, error)) << error;
  EXPECT_EQ(script.commands.at(0).n, 18446744073709551615ull);
  // Tabs and CRLF line ends are fine, and a line may be as long as the limit.
  std::string longest = "wait\t1" + std::string(pipit::headless::kMaxScriptLine - 7, ' ') + "\r";
  script = {};
  ASSERT_TRUE(pipit::headless::parseScript("start\r\n" + longest + "\n", script, error)) << error;
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[1].x, 1.0);
}

// Touches take a finger 0..9 after X Y, 0 when left out; anything else is an error.
TEST(Script, TouchesTakeAnOptionalFinger) {
  pipit::headless::Script script;
  std::string error;
  ASSERT_TRUE(
      pipit::headless::parseScript("down 1 2\nmove 1 2 9\nup 1 2 0\ntap 3 4 5\n", script, error))
      << error;
  std::vector<int> fingers;
  for (const auto& c : script.commands)
    fingers.push_back(c.finger);
  EXPECT_EQ(fingers, (std::vector<int>{0, 9, 0, 5}));
  for (const char* bad : {"down 1 2 10\n", "up 1 2 -1\n", "tap 1 2 x\n", "move 1 2 1.5\n"}) {
    script = {};
    EXPECT_FALSE(pipit::headless::parseScript(bad, script, error)) << bad;
    EXPECT_NE(error.find("finger from 0 to 9"), std::string::npos) << error;
  }
  EXPECT_FALSE(pipit::headless::parseScript("down 1 2 3 4\n", script, error));
  EXPECT_EQ(error.rfind("line 1: down needs X Y", 0), 0u) << error;
}

// A tap aimed at a node by name: the middle of its box, or the point given when it lies on the
// node; a hidden node is never a target, a name no node has fails the run on its line.
TEST(Script, TapsAimedAtANodeFindItInTheScene) {
  pipit::shell::GameHooks h;
  h.nativeInit = [](void*) {
    static TargetApp* app = new TargetApp();
    (void)app;
  };
  struct Case {
    const char* tap;
    const char* lands; // the probe's "began" line, or "" for an error
  } cases[] = {
      {"tap @Node", "began 520.0 320.0"},         // the 40 x 40 node at 500, 300
      {"tap @Node 505 333", "began 505.0 333.0"}, // a point on it is kept
      {"tap @Node 100 100", "began 520.0 320.0"}, // one off it is not
      {"tap @\"Node\" 510 310 3", "began 510.0 310.0"},
      {"tap @Nothing 100 100", ""},
  };
  for (const Case& c : cases) {
    auto r = runScript(std::string("start\n") + c.tap + "\nwait 0.1\n", testOptions(), h);
    if (*c.lands == '\0') {
      EXPECT_EQ(r.rc, 1) << c.tap;
      EXPECT_EQ(r.error, "line 2: no node 'Nothing' in the scene");
      continue;
    }
    ASSERT_EQ(r.rc, 0) << c.tap << ": " << r.error;
    EXPECT_EQ(r.count("log", c.lands), 1u) << c.tap;
  }
  for (const char* bad :
       {"tap @\n", "tap @Node 1\n", "tap @Node 1 2 10\n", "tap @\"Node\n", "tap @\"No\"de\n"}) {
    pipit::headless::Script script;
    std::string error;
    EXPECT_FALSE(pipit::headless::parseScript(bad, script, error)) << bad;
    EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
  }
}

TEST(Driver, RunErrorsNameTheLineAndFail) {
  auto r = probe("start\nsize 10 10\n");
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.error, "line 2: size must come before start");
  r = probe("wait 1\n");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.error.find("line 1"), std::string::npos);
}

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
  EXPECT_NE(keys[0].find(R"("t":1.050)"), std::string::npos) << keys[0];
  EXPECT_NE(keys[0].find("key 6"), std::string::npos);
  EXPECT_NE(keys[1].find("key 9"), std::string::npos);
}

TEST(Driver, WaitRoundsToWholeFramesAndTapTakesOne) {
  struct Case {
    const char* script;
    uint64_t frames; // after start's own frame
  } cases[] = {
      {"wait 0\n", 0},
      {"wait 0.008\n", 0},
      {"wait 0.009\n", 1},
      {"wait 0.025\n", 2},
      {"wait 1.5\n", 90},
      {"wait 0.1\nwait 0.1\n", 12},
      {"frames 7\n", 7},
      {"tap 1 1\n", 1},
      {"down 1 1\nmove 2 2\nup 2 2\n", 0},
      {"key back\nshot a.png\ndump a.json\n", 0},
  };
  for (const Case& c : cases) {
    pipit::headless::Driver driver(testOptions(), probeHooks());
    ASSERT_EQ(driver.run(std::string("start\n") + c.script), 0) << c.script << driver.error();
    EXPECT_EQ(driver.frames(), 1 + c.frames) << c.script;
  }
}

TEST(Driver, TouchesAreDeliveredWithTheNextFrameInTheirOrder) {
  auto r = probe("start\ndown 100 200\nmove 150 250\nframes 1\nmove 160 260\nup 170 270\n");
  ASSERT_EQ(r.rc, 0) << r.error;
  auto touches = r.events("log", R"("tag":"probe")");
  std::vector<std::string> seen;
  for (const auto& line : touches)
    if (line.find("second") == std::string::npos) seen.push_back(line);
  // The last move and the up were queued but no frame ran after them.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find(R"("t":0.033,)"), std::string::npos) << seen[0];
  EXPECT_NE(seen[0].find("began 100.0 200.0"), std::string::npos) << seen[0];
  EXPECT_NE(seen[1].find(R"("t":0.033,)"), std::string::npos) << seen[1];
  EXPECT_NE(seen[1].find("moved 150.0 250.0"), std::string::npos) << seen[1];
}

TEST(Driver, SameSeedSameTraceAndBackgroundStopsTheLoop) {
  const char* script = "seed 7\nstart\nwait 3\nbackground\nwait 2\nforeground\nwait 1\n";
  auto a = probe(script);
  auto b = probe(script);
  ASSERT_EQ(a.rc, 0) << a.error;
  EXPECT_EQ(a.trace, b.trace);
  // A tick each second while running, none in the 2 s of background.
  EXPECT_EQ(a.count("log", "second "), 4u);
  EXPECT_EQ(a.count("loop", R"("running":false)"), 1u);
  EXPECT_EQ(a.count("loop", R"("running":true)"), 1u);
  auto c = probe("seed 8\nstart\nwait 3\n");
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
  EXPECT_EQ(onDisk, json);
  simdjson::dom::parser parser;
  auto doc = pipit::test::parseJson(parser, json);
  EXPECT_EQ(std::string_view(doc["root"]["children"].at(0)["type"]), "ProbeLayer");
}

TEST(Driver, WavHoldsExactlyTheFramesRunAndAnUnwritableOneFailsTheRun) {
  pipit::shell::Options o = testOptions();
  o.wav = o.out + "/run.wav";
  auto r = runScript("start\nwait 1\n", o, probeHooks());
  ASSERT_EQ(r.rc, 0) << r.error;
  std::string wav = readFile(o.wav);
  size_t data = wav.find("data");
  ASSERT_NE(data, std::string::npos);
  ASSERT_GE(wav.size(), data + 8);
  uint32_t bytes = 0;
  for (int i = 3; i >= 0; --i)
    bytes = bytes * 256 + uint8_t(wav[data + 4 + size_t(i)]);
  // start's frame and 60 more, 800 stereo 16-bit samples each at 48 kHz.
  EXPECT_EQ(bytes, 61u * 800u * 4u);
  EXPECT_EQ(wav.size(), data + 8 + bytes);

  o.wav = o.out + "/no-such-dir/run.wav";
  r = runScript("start\nwait 1\n", o, probeHooks());
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.error, "line 1: cannot write " + o.wav);
  // A recording that opens but cannot be written whole fails the run at its end.
  o.wav = "/dev/full";
  r = runScript("start\nwait 1\n", o, probeHooks());
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.error.rfind("cannot write /dev/full", 0), 0u) << r.error;
}

TEST(Driver, ProfileCountsTheFramesEachScreenRanAndSkipsTheBackground) {
  pipit::shell::Options o = testOptions();
  o.profile = true;
  auto r = runScript("start\nwait 1\nbackground\nwait 1\nforeground\nwait 0.5\n", o, probeHooks());
  ASSERT_EQ(r.rc, 0) << r.error;
  auto profile = r.events("profile");
  ASSERT_EQ(profile.size(), 1u);
  simdjson::dom::parser parser;
  auto doc = pipit::test::parseJson(parser, profile[0]);
  EXPECT_EQ(std::string_view(doc["screen"]), "ProbeLayer");
  EXPECT_EQ(int64_t(doc["frames"]), 1 + 60 + 30);
  for (const char* key : {"update_ms", "draw_ms", "frame_ms"}) {
    auto series = doc[key].get_array();
    ASSERT_EQ(series.size(), 3u) << key;
    double p50 = series.at(0), p95 = series.at(1), max = series.at(2);
    EXPECT_LE(p50, p95) << key;
    EXPECT_LE(p95, max) << key;
  }
  // A frame is its update and its draw; the screen's first frame is among them.
  double drawMax = doc["draw_ms"].get_array().at(2), frameMax = doc["frame_ms"].get_array().at(2);
  EXPECT_GE(frameMax, drawMax);
  double build = doc["build_ms"];
  EXPECT_GT(build, 0.0);
  EXPECT_LE(build, frameMax);
  // Without --profile there is none.
  EXPECT_EQ(probe("start\nwait 0.5\n").count("profile"), 0u);
}

// A screen with parts files each part's frames on a line of its own, in the order first shown.
TEST(Driver, ProfileFilesTheFramesOfEachPartOfAScreenApart) {
  pipit::shell::Options o = testOptions();
  o.profile = true;
  auto hooks = probeHooks();
  int frames = 0;
  hooks.subScreen = [&frames] { return ++frames <= 10 ? "first" : ""; };
  auto r = runScript("start\nwait 0.5\n", o, hooks);
  ASSERT_EQ(r.rc, 0) << r.error;
  auto profile = r.events("profile");
  ASSERT_EQ(profile.size(), 2u);
  simdjson::dom::parser parser;
  auto doc = pipit::test::parseJson(parser, profile[0]);
  EXPECT_EQ(std::string_view(doc["screen"]), "ProbeLayer/first");
  EXPECT_EQ(int64_t(doc["frames"]), 10);
  doc = pipit::test::parseJson(parser, profile[1]);
  EXPECT_EQ(std::string_view(doc["screen"]), "ProbeLayer");
  EXPECT_EQ(int64_t(doc["frames"]), 1 + 30 - 10);
}

TEST(Monkey, TargetsAreTheVisibleNodesClippedToTheScreen) {
  eng::Node* root = eng::Node::create();
  root->retain();
  eng::Node* a = eng::Node::create();
  a->setContentSize({100, 50});
  a->setPosition({10, 20});
  root->addChild(a);
  eng::Node* scaled = eng::Node::create(); // inside `a`: its box is in a's space, scaled
  scaled->setContentSize({10, 10});
  scaled->setPosition({5, 5});
  scaled->setScale(2);
  a->addChild(scaled);
  eng::Node* edge = eng::Node::create(); // half off the left of the screen
  edge->setContentSize({40, 40});
  edge->setPosition({-20, 0});
  root->addChild(edge);
  eng::Node* hidden = eng::Node::create(); // neither it nor its child
  hidden->setVisible(false);
  hidden->setContentSize({40, 40});
  eng::Node* underHidden = eng::Node::create();
  underHidden->setContentSize({40, 40});
  hidden->addChild(underHidden);
  root->addChild(hidden);
  eng::Node* off = eng::Node::create(); // wholly off the screen
  off->setContentSize({40, 40});
  off->setPosition({2000, 0});
  root->addChild(off);
  eng::Node* empty = eng::Node::create(); // no size, nothing to aim at
  root->addChild(empty);

  auto boxes = pipit::headless::Monkey::targets(root, 1024, 768);
  root->release();
  eng::ReleasePool::instance().drain(); // the tree goes with its autoreleases
  ASSERT_EQ(boxes.size(), 3u);
  auto near = [](const pipit::headless::Monkey::Box& b, float x, float y, float w, float h) {
    return std::abs(b.x - x) < 1e-3 && std::abs(b.y - y) < 1e-3 && std::abs(b.w - w) < 1e-3 &&
           std::abs(b.h - h) < 1e-3;
  };
  EXPECT_TRUE(near(boxes[0], 10, 20, 100, 50));
  EXPECT_TRUE(near(boxes[1], 15, 25, 20, 20));
  EXPECT_TRUE(near(boxes[2], 0, 0, 20, 40));
}

// Among its events the monkey plays chords and two-finger glides: several fingers down at once,
// each lifted again, and the same seed plays the same fingers.
TEST(Monkey, PlaysChordsAndTwoFingerGlides) {
  auto play = [](uint64_t seed) {
    pipit::headless::Monkey monkey(seed);
    std::vector<pipit::headless::Command> out;
    for (int i = 0; i < 2000; ++i)
      monkey.next(nullptr, 1024, 768, out);
    return out;
  };
  auto commands = play(3);
  using Kind = pipit::headless::Command::Kind;
  int down = 0, most = 0, moves = 0;
  bool held[10] = {};
  for (const auto& c : commands) {
    ASSERT_GE(c.finger, 0);
    ASSERT_LT(c.finger, 10);
    if (c.kind == Kind::Down && !held[c.finger]) held[c.finger] = true, ++down;
    if (c.kind == Kind::Up && held[c.finger]) held[c.finger] = false, --down;
    if (c.kind == Kind::Move && c.finger != 0 && held[0]) ++moves;
    most = std::max(most, down);
  }
  EXPECT_GE(most, 3);
  EXPECT_GT(moves, 20); // a second finger moving while finger 0 is down
  auto again = play(3);
  ASSERT_EQ(again.size(), commands.size());
  for (size_t i = 0; i < commands.size(); ++i)
    ASSERT_EQ(again[i].finger, commands[i].finger) << i;
}

TEST(Monkey, PlaysEveryKindOfEventAimedAtTheNodesAndTheSameSeedPlaysTheSame) {
  MonkeyRun r = monkeyOnTargets(600, 7);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.report.events, 600u);
  EXPECT_EQ(r.report.screens.at("TargetLayer"), 1u);
  EXPECT_GT(r.report.frames, 600u);
  EXPECT_GT(r.report.peakRssKiB, 0);
  EXPECT_EQ(r.report.errors, 0u);
  size_t began = 0, onTarget = 0, offScreen = 0, moved = 0, keys = 0, stops = 0;
  for (const std::string& line : r.trace) {
    float x = 0, y = 0;
    size_t at = line.find("\"text\":\"began ");
    if (at != std::string::npos && std::sscanf(line.c_str() + at + 14, "%f %f", &x, &y) == 2) {
      ++began;
      onTarget += x >= 500 && x <= 540 && y >= 300 && y <= 340;
      offScreen += x < 0 || x > 1024 || y < 0 || y > 768;
    }
    moved += line.find("\"text\":\"moved ") != std::string::npos;
    keys += line.find("\"text\":\"key 6\"") != std::string::npos;
    stops += line.find(R"("ev":"loop","running":false)") != std::string::npos;
  }
  // Taps, glides, the back key, trips to the background, touches off the screen; and a good
  // share of the touches land on the one small node, which random points would hardly ever hit.
  EXPECT_GT(began, 300u);
  EXPECT_GT(moved, 50u);
  EXPECT_GT(keys, 5u);
  EXPECT_GT(stops, 0u);
  EXPECT_GT(offScreen, 5u);
  EXPECT_GT(onTarget * 5, began) << onTarget << " of " << began;

  EXPECT_EQ(monkeyOnTargets(600, 7).trace, r.trace);
  EXPECT_NE(monkeyOnTargets(600, 8).trace, r.trace);
}

TEST(CommandLine, UsageHelpAndExitStatuses) {
  std::string dir = pipit::test::freshTempDir("cli");
  EXPECT_EQ(exitStatus("./pipit --no-such-option 2>" + dir + "/err.txt"), 2);
  EXPECT_NE(readFile(dir + "/err.txt").find("usage: pipit [--headless]"), std::string::npos);
  EXPECT_EQ(exitStatus("./pipit --help >" + dir + "/out.txt"), 0);
  EXPECT_EQ(readFile(dir + "/out.txt").rfind("usage: pipit [--headless]", 0), 0u);
  // A script that cannot be read, a directory included, is an error, not a crash.
  EXPECT_EQ(exitStatus("./pipit --headless --script " + dir + " 2>" + dir + "/err.txt"), 1);
  EXPECT_NE(readFile(dir + "/err.txt").find("cannot read script " + dir + ": Is a directory"),
            std::string::npos);
  EXPECT_EQ(exitStatus("./pipit --headless --script " + dir + "/none.txt 2>/dev/null"), 1);
  // A trace that cannot be written fails the run before anything starts.
  EXPECT_EQ(exitStatus("echo start | ./pipit --headless --script - --trace " + dir +
                       "/missing/trace.jsonl --data " + dir + " 2>/dev/null"),
            1);
  EXPECT_EQ(exitStatus("printf 'start\\nwiat\\n' | ./pipit --headless --script - --data " + dir +
                       " --out " + dir + " 2>/dev/null"),
            1);
}

// Lines of `text` that contain `word`.
size_t linesWith(const std::string& text, const std::string& word) {
  std::istringstream in(text);
  size_t n = 0;
  for (std::string line; std::getline(in, line);)
    n += line.find(word) != std::string::npos;
  return n;
}

TEST(CommandLine, AFileThatFillsUpHalfWayFailsTheRunWithOneLine) {
  std::string dir = pipit::test::freshTempDir("full");
  struct Case {
    std::string args, named;
  } cases[] = {
      {"--trace /dev/full", "/dev/full"},
      {"--wav /dev/full", "/dev/full"},
      {"--trace - >/dev/full", "standard output"},
  };
  for (const Case& c : cases) {
    std::string cmd = "printf 'start\\nwait 1\\n' | ./pipit --headless --script - --data " + dir +
                      " --out " + dir + " " + c.args + " 2>" + dir + "/err.txt";
    EXPECT_EQ(exitStatus(cmd), 1) << c.args;
    std::string err = readFile(dir + "/err.txt");
    EXPECT_EQ(linesWith(err, "pipit: "), 1u) << c.args << ":\n" << err;
    EXPECT_EQ(linesWith(err, c.named), 1u) << c.args << ":\n" << err;
  }
  // The same recording into a file that holds it all is a success.
  EXPECT_EQ(exitStatus("printf 'start\\nwait 1\\n' | ./pipit --headless --script - --data " + dir +
                       " --out " + dir + " --wav " + dir + "/ok.wav --trace " + dir +
                       "/ok.jsonl 2>/dev/null"),
            0);
}

TEST(CommandLine, SomethingNotAFileAsTheSettingsFileStartsWithTheDefaults) {
  std::string dir = pipit::test::freshTempDir("settings-dir");
  std::filesystem::create_directories(dir + "/settings.txt");
  std::string cmd = "printf 'start\\nwait 1\\n' | ./pipit --headless --script - --data " + dir +
                    " --out " + dir + " 2>" + dir + "/err.txt";
  EXPECT_EQ(exitStatus(cmd), 0);
  std::string err = readFile(dir + "/err.txt");
  EXPECT_EQ(linesWith(err, "settings.txt"), 1u) << err;
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/settings.txt"));
}

TEST(CommandLine, ValuesAreCheckedWhole) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
  } cases[] = {
      {{"--size", "800x600", "--seed", "5", "--host", "none"}, true},
      {{"--size", "8192X1"}, true},
      {{"--seed", "18446744073709551615"}, true},
      {{"--size", "800by600"}, false},
      {{"--size", " 800x600"}, false},
      {{"--size", "+800x600"}, false},
      {{"--size", "800x600x2"}, false},
      {{"--size", "0x600"}, false},
      {{"--size", "8193x600"}, false},
      {{"--size", "16384x16384"}, false},
      {{"--verbose"}, true},
      {{"--seed", "-1"}, false},
      {{"--seed", " 5"}, false},
      {{"--seed", "18446744073709551616"}, false},
      {{"--renderer", "vulkan"}, false},
      {{"--host", "window"}, false},
      {{"--trace"}, false},
      {{"--script", ""}, false}, // not the tour by accident
      {{"--headless", "--monkey", "10"}, true},
      {{"--record-session", "s.txt"}, true},
      {{"--headless", "--record-session", "s.txt"}, false}, // a window session only
      {{"--record-session"}, false},
      {{"--headless", "--monkey", "0"}, false},
      {{"--headless", "--monkey", "-5"}, false},
      {{"--monkey", "10"}, false},                                    // a window has a person
      {{"--headless", "--script", "a.txt", "--monkey", "10"}, false}, // one or the other
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"pipit"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    pipit::shell::Options o;
    std::string error;
    bool ok =
        pipit::shell::parseOptions(int(argv.size()), const_cast<char**>(argv.data()), o, error);
    EXPECT_EQ(ok, c.ok) << c.args.front() << " " << (c.args.size() > 1 ? c.args[1] : "") << ": "
                        << error;
    EXPECT_EQ(error.empty(), c.ok) << error;
  }
  pipit::shell::Options o;
  std::string error;
  const char* argv[] = {"pipit", "--size", "800x600", "--seed", "5", "--host", "none"};
  ASSERT_TRUE(pipit::shell::parseOptions(7, const_cast<char**>(argv), o, error)) << error;
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.seed, 5u);
  EXPECT_EQ(o.host, pipit::shell::HostKind::None);
}

} // namespace
