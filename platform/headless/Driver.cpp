/*
 * Plays script commands against the game on a simulated clock. step() parses the text and passes
 * each command to execute(), which sets options before the start, starts the game, sends input or
 * runs frames; run() adds the teardown in finish(). start() wires renderer, audio and host into
 * the engine before the game launches, and finish() takes them out again. started_ guards both
 * ends, and left_ stops the frame loops once the host's exit dialog has closed the game.
 * runMonkey() sends generated commands through the same execute() and fills its report from
 * frame() and a trace sink.
 */
#include "platform/headless/Driver.h"

#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDump.h"
#include "platform/headless/Aim.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/headless/Monkey.h"
#include "platform/hosts/Hosts.h"
#include "platform/shell/FrameProfile.h"
#include "platform/shell/GraphicsDriver.h"
#include "platform/shell/LaunchEnv.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

namespace pipit::headless {

// Seconds of play per frame. The wait command multiplies by 60 on its own, so the two must change
// together.
constexpr double kFrame = 1.0 / 60.0;

Driver::Driver(shell::Options options, shell::GameHooks hooks)
    : options_(std::move(options)), hooks_(std::move(hooks)) {
  // Stays null without the option, and frame() then calls the director's main loop directly.
  if (options_.profile) profile_ = std::make_unique<shell::FrameProfile>(hooks_.subScreen);
}

// Tears down a game that step() left running; after run() this does nothing, as started_ is
// already false.
Driver::~Driver() { finish(); }

// Derived from the frame count rather than summed, so rounding errors do not pile up: 90 frames
// give 1.5 s.
double Driver::now() const { return double(frames_) * kFrame; }

int Driver::run(const std::string& scriptText) {
  dumps_.clear();
  int rc = step(scriptText);
  // A script need not end in quit, so the run is closed here. A recording that fails at this point
  // turns a good status into 1.
  if (!finish()) rc = 1;
  return rc;
}

int Driver::step(const std::string& scriptText) {
  error_.clear();
  Script script;
  // The whole text is parsed before the first command runs, so a mistake on the last line stops
  // the script before it has done anything.
  if (!parseScript(scriptText, script, error_)) {
    ENG_LOGE("driver", "script: %s", error_.c_str());
    return 1;
  }
  for (const Command& c : script.commands) {
    // Leaving through the host's exit dialog ends the run as a quit does.
    if (c.kind == Command::Quit || left_) return finish() ? 0 : 1;
    if (!execute(c)) {
      error_ = "line " + std::to_string(c.line) + ": " + error_;
      ENG_LOGE("driver", "script: %s", error_.c_str());
      finish();
      return 1;
    }
  }
  return 0;
}

int Driver::runTour() {
  std::string tour = hooks_.tourScript ? hooks_.tourScript() : std::string("start\nwait 2\n");
  int rc = run(tour);
  if (rc == 0) std::fprintf(stderr, "tour: screenshots in %s\n", options_.out.c_str());
  return rc;
}

bool Driver::execute(const Command& c) {
  auto& director = eng::Director::instance();
  switch (c.kind) {
  case Command::Size:
    // The comma stores the message and then yields false. start() reads the size once, for the
    // renderer and the director, so a later change would reach neither.
    if (started_) return error_ = "size must come before start", false;
    options_.width = int(c.x);
    options_.height = int(c.y);
    return true;
  case Command::Seed:
    if (started_) return error_ = "seed must come before start", false;
    options_.seed = c.n;
    return true;
  case Command::Start:
    if (started_) return error_ = "start given twice", false;
    return start();
  default: break;
  }
  if (!started_) return error_ = "the game has not started (use start first)", false;
  switch (c.kind) {
  case Command::Wait: {
    // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is 1 and 0.005 s is none. The loop
    // tests left_ each time because a frame can itself set it.
    auto n = static_cast<uint64_t>(std::llround(c.x * 60.0));
    for (uint64_t i = 0; i < n && !left_; ++i)
      frame();
    return true;
  }
  case Command::Frames:
    for (unsigned long long i = 0; i < c.n && !left_; ++i)
      frame();
    return true;
  case Command::Down: touch(0, c.x, c.y, c.finger); return true;
  case Command::Move: touch(1, c.x, c.y, c.finger); return true;
  case Command::Up: touch(2, c.x, c.y, c.finger); return true;
  case Command::Tap: {
    double x = 0, y = 0;
    // A frame runs between press and release so that the game sees them apart. No frame follows
    // the release; that is left to the next command that runs one.
    if (!aimTap(c, x, y, error_)) return false;
    touch(0, x, y, c.finger);
    frame();
    touch(2, x, y, c.finger);
    return true;
  }
  case Command::Key: director.queueKeyRelease(int(c.n)); return true;
  case Command::Background:
    if (auto* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
    return true;
  case Command::Foreground:
    if (auto* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
    return true;
  case Command::Shot: return shot(c.file);
  case Command::Dump: {
    std::string json = eng::dumpScene(director.getRunningScene());
    // Stored before the file is written, so dumps() has the text even when the write fails. A
    // repeated name replaces the earlier dump.
    dumps_[c.file] = json;
    std::string path = eng::files::join(options_.out, c.file);
    eng::files::makeDirs(eng::files::dirName(path));
    std::ofstream f(path, std::ios::binary);
    f << json;
    f.close(); // a full disk shows only when the buffer goes out
    if (!f) return error_ = "cannot write " + path, false;
    return true;
  }
  default: return true;
  }
}

bool Driver::start() {
  // Set before anything can fail, so that finish() also tears down a start that stopped halfway.
  started_ = true;
  frames_ = 0;
  left_ = false;
  auto& director = eng::Director::instance();
  director.reset();
  if (hooks_.resetForLaunch) hooks_.resetForLaunch();
  shell::prepareLaunch(options_);
  eng::files::makeDirs(options_.out);

  renderer_ = createHeadlessRenderer(options_.renderer, options_.width, options_.height);
  // The director gets a plain pointer while renderer_ keeps ownership, so finish() must clear it
  // before freeing the renderer.
  director.setRenderer(renderer_.get());
  director.setFrameSize({float(options_.width), float(options_.height)});
  eng::audio::init(eng::audio::Output::Headless);
  // NOTE: a requested recording that cannot be made fails the run, like a shot or a dump that
  // cannot be written: a run that carried on would leave its caller without the file it asked for.
  if (!options_.wav.empty() && !eng::audio::startWav(options_.wav))
    return error_ = "cannot write " + options_.wav, false;

  // A host made by the game's hook takes precedence. The default host's callback only sets left_,
  // so the frame in progress completes before the loops in execute() and the check in step() act
  // on it.
  host_ = hooks_.makeHost ? hooks_.makeHost()
                          : shell::createHost(options_.host, [this] { left_ = true; });
  eng::host::setHost(host_.get());

  if (hooks_.nativeInit) hooks_.nativeInit(nullptr);
  eng::Application* app = eng::Application::getInstance();
  if (!app) return error_ = "the game created no application", false;
  app->initGLContextAttrs();
  app->applicationDidFinishLaunching();
  shell::traceStart(hooks_);
  // The start counts as frame 1, so a wait of one second after it ends at frame 61.
  frame();
  return true;
}

void Driver::frame() {
  // Counter and trace clock advance before the main loop, so what the first frame traces falls at
  // 1/60 s, not at 0.
  ++frames_;
  eng::trace::setNow(now());
  auto begin = std::chrono::steady_clock::now();
  if (profile_)
    profile_->frame();
  else
    eng::Director::instance().mainLoop(false);
  // Audio moves by the same simulated step, so its length follows the frames run and not the wall
  // clock.
  eng::audio::advance(kFrame);
  if (!timing_) return;
  // Now and then the frame is drawn too, so the drawing code meets what the monkey made.
  if (frames_ % 16 == 0 && renderer_) eng::Director::instance().drawScene();
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  if (ms > monkey_.worstFrameMs) {
    monkey_.worstFrameMs = ms;
    monkey_.worstFrameScreen = screen_;
  }
}

namespace {
// The second number in statm is the resident size in pages; with 4096-byte pages, 500 of them give
// 2000 KiB. An unreadable file gives 0.
long residentKiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The value of a string field in a trace line ("" when absent).
std::string field(const std::string& line, const char* key) {
  // A plain text search, not a JSON parse: the key, colon and opening quote must stand together
  // without spaces, and the value runs to the next quote. A number field therefore counts as
  // absent.
  std::string k = std::string("\"") + key + "\":\"";
  size_t at = line.find(k);
  if (at == std::string::npos) return {};
  at += k.size();
  size_t end = line.find('"', at);
  return end == std::string::npos ? std::string() : line.substr(at, end - at);
}
} // namespace

int Driver::runMonkey(uint64_t events, uint64_t seed) {
  error_.clear();
  monkey_ = {};
  auto begin = std::chrono::steady_clock::now();
  // Added before the start so the first screen is counted, and removed after finish() so errors
  // logged during teardown are too.
  int sink = eng::trace::addSink([this](const std::string& line) {
    std::string ev = field(line, "ev");
    if (ev == "screen") {
      screen_ = field(line, "name");
      ++monkey_.screens[screen_];
    } else if (ev == "log" && field(line, "level") == "error") {
      ++monkey_.errors;
    }
  });
  Command startCommand;
  startCommand.kind = Command::Start;
  // A failed start skips the event loop, but the teardown and the report still follow.
  bool ok = execute(startCommand);
  monkey_.startRssKiB = residentKiB();
  // Switched on after the start, so the launch frame cannot become the worst one.
  timing_ = true;
  Monkey monkey(seed);
  std::vector<Command> commands;
  auto& director = eng::Director::instance();
  for (uint64_t i = 0; ok && i < events; ++i) {
    commands.clear();
    // Size and scene are read again for each event, since the one before may have changed the
    // screen.
    eng::Size design = director.getWinSize();
    monkey.next(director.getRunningScene(), design.width, design.height, commands);
    for (const Command& c : commands)
      if (!(ok = execute(c))) break;
    ++monkey_.events;
  }
  timing_ = false;
  monkey_.frames = frames_;
  monkey_.endRssKiB = residentKiB();
  // finish() stands first because the other order would skip the teardown whenever ok is already
  // false.
  ok = finish() && ok;
  eng::trace::removeSink(sink);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB. Taking the larger value keeps the reported peak from falling
  // below the end reading.
  monkey_.peakRssKiB = std::max(long(usage.ru_maxrss), monkey_.endRssKiB);
  monkey_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  const MonkeyReport& m = monkey_;
  std::fprintf(stderr,
               "monkey: %llu events (seed %llu), %llu frames (%.1f min of play) in %.1f s\n",
               (unsigned long long)m.events, (unsigned long long)seed, (unsigned long long)m.frames,
               double(m.frames) * kFrame / 60.0, m.seconds);
  std::string screens;
  for (const auto& [name, count] : m.screens)
    screens += eng::format(" %s %llu,", name.c_str(), (unsigned long long)count);
  // Every entry ends in a comma, so the last one is dropped.
  if (!screens.empty()) screens.pop_back();
  std::fprintf(stderr, "monkey: screens reached (%zu):%s\n", m.screens.size(), screens.c_str());
  std::fprintf(stderr,
               "monkey: resident %.1f MiB after start, %.1f MiB at the end, peak %.1f MiB; worst "
               "frame %.2f ms (%s); %llu error lines\n",
               double(m.startRssKiB) / 1024, double(m.endRssKiB) / 1024,
               double(m.peakRssKiB) / 1024, m.worstFrameMs, m.worstFrameScreen.c_str(),
               (unsigned long long)m.errors);
  return ok ? 0 : 1;
}

void Driver::touch(int phase, double x, double y, int finger) {
  touchAtDesignPoint(phase, x, y, finger);
}

bool Driver::shot(const std::string& file) {
  if (!renderer_) return error_ = "no renderer for a screenshot", false;
  eng::Director::instance().drawScene();
  std::string path = eng::files::join(options_.out, file);
  eng::files::makeDirs(eng::files::dirName(path));
  if (!saveScreenshot(*renderer_, path)) return error_ = "cannot write " + path, false;
  return true;
}

bool Driver::finish() {
  if (!started_) return true;
  started_ = false;
  if (profile_) profile_->report();
  // NOTE: a recording that lost some of its audio fails the run like one that could not start.
  bool ok = eng::audio::finishWav();
  if (!ok) error_ = "cannot write " + options_.wav + " (the recording is incomplete)";
  eng::Director::instance().reset();
  // The engine's pointers to renderer and host are cleared before their owners free them; the
  // other way round they would dangle.
  eng::Director::instance().setRenderer(nullptr);
  eng::audio::shutdown();
  shell::keepGraphicsDriverLoaded(); // what the driver loaded while drawing, too
  renderer_.reset();
  eng::host::setHost(nullptr);
  host_.reset();
  return ok;
}

} // namespace pipit::headless
