// The browser shell's script player, held to the headless driver: a script stepped one frame per
// call must give the same trace, screenshots and dumps as the driver's run of it.
#include "support/ScriptRun.h"

#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/SceneDump.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/hosts/Hosts.h"
#include "platform/shell/LaunchEnv.h"
#include "platform/web/ScriptPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the raw bytes, so PNGs and text compare exactly. A missing file gives an empty string and
// no error.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// When `loaded` is false, `error` is the load message and the rest stays empty. Otherwise `error`
// is what the player reported while stepping, empty for a clean run.
struct PlayerRun {
  bool loaded = false;
  std::string error;
  unsigned long long frames = 0;
  std::vector<std::string> trace;
  std::map<std::string, std::string> dumps;
};

// Launches the game the way the browser shell does (before the first step, with what the script
// sets before `start`), then steps the player to its end with the driver's frame.
PlayerRun playSteppedHere(const std::string& script, pipit::shell::Options o) {
  PlayerRun r;
  pipit::web::ScriptPlayer player;
  // Returns before the engine is touched, so a refused script leaves nothing to tear down.
  if (!player.load(script, r.error)) return r;
  r.loaded = true;
  // A width of 0 means the script set no size, and the size in the options stands. This has to
  // come before the renderer and the director take their size from `o`.
  if (player.launchWidth() > 0) {
    o.width = player.launchWidth();
    o.height = player.launchHeight();
  }
  if (player.hasLaunchSeed()) o.seed = player.launchSeed();

  // Added before the reset and the launch so that lines traced during them are kept too. The sink
  // writes into `r` by reference, so it must be removed before this function returns.
  int sink = eng::trace::addSink([&r](const std::string& line) { r.trace.push_back(line); });
  pipit::shell::GameHooks hooks = pipit::shell::gameHooks();
  auto& director = eng::Director::instance();
  director.reset();
  hooks.resetForLaunch();
  pipit::shell::prepareLaunch(o);
  auto renderer = pipit::headless::createHeadlessRenderer(o.renderer, o.width, o.height);
  director.setRenderer(renderer.get());
  director.setFrameSize({float(o.width), float(o.height)});
  eng::audio::init(eng::audio::Output::Headless);
  auto host = pipit::shell::createHost(o.host);
  // The director and the host registry get raw pointers, while `renderer` and `host` here stay the
  // owners. Both pointers are cleared again at the end, before the owners go away.
  eng::host::setHost(host.get());
  hooks.nativeInit(nullptr);
  eng::Application* app = eng::Application::getInstance();
  app->initGLContextAttrs();
  app->applicationDidFinishLaunching();
  pipit::shell::traceStart(hooks);

  unsigned long long frames = 0;
  // Time is worked out from the frame count, not added up, so rounding can't build up: frame 90 is
  // 1.5 s. The clock is set before the main loop, so what the loop traces carries the new frame's
  // time.
  auto frame = [&] {
    ++frames;
    eng::trace::setNow(double(frames) / 60.0);
    director.mainLoop(false);
    eng::audio::advance(1.0 / 60.0);
  };
  // Draws without going through `frame`, so a screenshot neither counts as a frame nor moves the
  // trace clock.
  auto shot = [&](const std::string& file) {
    director.drawScene();
    return renderer->saveScreenshot(eng::files::join(o.out, file));
  };
  // Kept in memory under the script's file name, to be compared with the file the driver writes. A
  // second dump to the same name would replace the first.
  auto dump = [&](const std::string& file) {
    r.dumps[file] = eng::dumpScene(director.getRunningScene());
    return true;
  };
  // The callbacks do the work. `step` returns false at the script's end or at a failure, and
  // `error()` tells which.
  while (player.step(frame, shot, dump)) {
  }
  r.error = player.error();
  r.frames = player.frames();
  // The player's own count must match the calls it made to `frame`. A mismatch goes into `error`,
  // which the tests expect to be empty.
  if (r.frames != frames) r.error += " (frames counted differ)";

  // The director lets go of its scenes while the renderer is still alive, then of the renderer,
  // and only after that is the renderer destroyed.
  director.reset();
  director.setRenderer(nullptr);
  eng::audio::shutdown();
  renderer.reset();
  eng::host::setHost(nullptr);
  eng::trace::removeSink(sink);
  return r;
}

// The game's process-wide state (the application, sound ids) lives for the process, so each run,
// the player's and the driver's, gets a fresh one: the player in a child process that leaves its
// results in files, the driver as the built executable.
PlayerRun playStepped(const std::string& script, const pipit::shell::Options& o) {
  std::string results = pipit::test::freshTempDir("player");
  // Output still buffered at the fork would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    PlayerRun r = playSteppedHere(script, o);
    // First line: loaded flag and frame count; the rest is the error text. The stream is a
    // temporary, so the file is closed at the end of the statement.
    std::ofstream(results + "/result") << (r.loaded ? 1 : 0) << ' ' << r.frames << '\n' << r.error;
    std::ofstream trace(results + "/trace");
    for (const auto& line : r.trace)
      trace << line << '\n';
    for (const auto& [name, json] : r.dumps)
      std::ofstream(results + "/dump-" + name) << json;
    // `_Exit` runs no destructors, so this stream has to be closed by hand or its last lines would
    // be lost.
    trace.close();
    // Leaves without static destructors or exit handlers, and keeps the child from going on with
    // the remaining tests.
    std::_Exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  PlayerRun r;
  // An EXPECT, since ASSERT can't be used in a function that returns a value. The results are read
  // even after a failure.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the player's process failed";
  std::istringstream result(readFile(results + "/result"));
  int loaded = 0;
  result >> loaded >> r.frames;
  r.loaded = loaded != 0;
  // Skips the newline after the frame count, which would otherwise become the first character of
  // the error.
  result.get();
  // With '\0' as the delimiter, the whole remainder is read, including any newlines in the
  // message.
  std::getline(result, r.error, '\0');
  std::istringstream trace(readFile(results + "/trace"));
  for (std::string line; std::getline(trace, line);)
    r.trace.push_back(line);
  for (const auto& entry : std::filesystem::directory_iterator(results)) {
    std::string name = entry.path().filename().string();
    // Takes names that start with the prefix: "dump-main.json" is stored as "main.json".
    if (name.rfind("dump-", 0) == 0) r.dumps[name.substr(5)] = readFile(entry.path().string());
  }
  return r;
}

// `rc` is the driver's exit code, or -1 when it did not exit normally.
struct DriverRun {
  int rc = -1;
  std::vector<std::string> trace;
};

// Size and seed are not passed on the command line, so a script that needs them must set them
// itself. The path `./pipit` is relative: the tests have to run in the directory that holds the
// executable.
DriverRun runDriver(const std::string& script, const pipit::shell::Options& o) {
  std::string dir = pipit::test::freshTempDir("driver");
  std::ofstream(dir + "/script.txt") << script;
  std::string command = "./pipit --headless --renderer software --host recording --assets '" +
                        o.assets + "' --data '" + o.data + "' --out '" + o.out + "' --script '" +
                        dir + "/script.txt' --trace '" + dir + "/trace' >/dev/null 2>&1";
  DriverRun r;
  int status = std::system(command.c_str());
  // `system` returns a wait status, not the exit code itself.
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream trace(readFile(dir + "/trace"));
  for (std::string line; std::getline(trace, line);)
    r.trace.push_back(line);
  return r;
}

// Every line, in order and with its time.
void expectSameTrace(const std::vector<std::string>& stepped, const std::vector<std::string>& ref) {
  // The common part is compared first, so a failure names the first line that differs and not just
  // two lengths. The ASSERTs leave this helper, not the test that called it.
  size_t n = std::min(stepped.size(), ref.size());
  for (size_t i = 0; i < n; ++i)
    ASSERT_EQ(stepped[i], ref[i]) << "trace line " << i;
  ASSERT_EQ(stepped.size(), ref.size());
  // Keeps two empty or nearly empty traces from passing as equal.
  EXPECT_GT(ref.size(), 10u);
}

TEST(ScriptPlayerTest, StepsTheTourFrameForFrameAsTheDriverRunsIt) {
  std::string tour = pipit::shell::gameHooks().tourScript();
  pipit::shell::Options a = pipit::test::testOptions(), b = pipit::test::testOptions();
  DriverRun ref = runDriver(tour, a);
  ASSERT_EQ(ref.rc, 0);
  PlayerRun web = playStepped(tour, b);
  ASSERT_TRUE(web.loaded) << web.error;
  EXPECT_EQ(web.error, "");
  expectSameTrace(web.trace, ref.trace);
  int shots = 0;
  // Goes through the driver's PNGs. One that the player did not write reads as empty and fails the
  // comparison.
  for (const auto& entry : std::filesystem::directory_iterator(a.out)) {
    std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".png") continue;
    ++shots;
    EXPECT_EQ(readFile(eng::files::join(b.out, name)), readFile(entry.path().string())) << name;
  }
  // Without this, the loop would pass when the tour took no screenshots.
  EXPECT_GT(shots, 0);
}

// Touches between frames, a tap's lift a frame later, keys, the background and dumps, with a size
// and a seed set before start.
TEST(ScriptPlayerTest, CommandsBetweenFramesLandAsTheDriversDo) {
  // `up`, `tap` and `frames 0` have no frame between them, so the order of events inside one gap
  // counts too. The `wait 5` after `quit` must make no difference between the two runs.
  const std::string script = "size 800 600\n"
                             "seed 7\n"
                             "start\n"
                             "wait 4\n"
                             "dump main.json\n"
                             "down 600 330\n"
                             "frames 1\n"
                             "move 610 330\n"
                             "up 610 330\n"
                             "tap 600 330\n"
                             "frames 0\n"
                             "wait 2\n"
                             "background\n"
                             "frames 3\n"
                             "foreground\n"
                             "key back\n"
                             "wait 1.5\n"
                             "dump after.json\n"
                             "quit\n"
                             "wait 5\n";
  pipit::shell::Options a = pipit::test::testOptions();
  DriverRun ref = runDriver(script, a);
  ASSERT_EQ(ref.rc, 0);
  PlayerRun web = playStepped(script, pipit::test::testOptions());
  ASSERT_TRUE(web.loaded) << web.error;
  EXPECT_EQ(web.error, "");
  expectSameTrace(web.trace, ref.trace);
  // Checked before the loop, which would pass over a dump that is missing.
  ASSERT_EQ(web.dumps.size(), 2u);
  for (const auto& [name, json] : web.dumps)
    EXPECT_EQ(json, readFile(eng::files::join(a.out, name))) << name;
  auto start = std::find_if(web.trace.begin(), web.trace.end(), [](const std::string& line) {
    return line.find("\"ev\":\"start\"") != std::string::npos;
  });
  ASSERT_NE(start, web.trace.end());
  // The size comes from the script's first line, so this shows that it was applied before the
  // launch.
  EXPECT_NE(start->find("\"w\":800,\"h\":600"), std::string::npos) << *start;
}

TEST(ScriptPlayerTest, RefusesWhatTheDriverRefuses) {
  // `loads` false means that `load` itself refuses the script. True means that it loads and fails
  // while being stepped, with the message coming from `error()`.
  struct Case {
    const char* script;
    bool loads;
    const char* error; // a part of the message
  } cases[] = {
      {"start\nsize 800 600\n", false, "line 2: size must come before start"},
      {"start\nwait 1\nseed 3\n", false, "line 3: seed must come before start"},
      {"start\nbogus 1\n", false, "line 2"},
      {"wait 1\n", true, "line 1: the game has not started"},
      {"start\nwait 0.1\nstart\n", true, "line 3: start given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    PlayerRun web = playStepped(c.script, pipit::test::testOptions());
    EXPECT_EQ(web.loaded, c.loads);
    EXPECT_NE(web.error.find(c.error), std::string::npos) << web.error;
  }
}

TEST(ScriptPlayerTest, AFailedShotEndsTheScriptWithItsLine) {
  pipit::web::ScriptPlayer player;
  std::string error;
  ASSERT_TRUE(player.load("start\nshot a.png\nwait 1\n", error)) << error;
  int frames = 0;
  auto frame = [&] { ++frames; };
  // Serves as both the screenshot and the dump callback. The player needs no engine here, as it
  // reaches the outside through these callbacks.
  auto refuse = [](const std::string&) { return false; };
  while (player.step(frame, refuse, refuse)) {
  }
  EXPECT_EQ(frames, 1); // the start's frame only: nothing runs after the failure
  EXPECT_EQ(player.error(), "line 2: cannot write a.png");
  // Stepping again after a failure must stay harmless: it returns false.
  EXPECT_FALSE(player.step(frame, refuse, refuse));
}

} // namespace
