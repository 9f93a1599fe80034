// The browser shell: the game in a canvas, one frame per animation frame.
//
// The page (shell.html) mounts the browser's storage over the writable directory, loads it, and
// then calls pipit_web_start(). The window code is the desktop shell's (Escape as the back key,
// a hidden page as the background, the letterbox); the page's history sends the browser's back
// button here as the back key. The page's pointer events (mouse, pen and fingers) are the game's
// touches, through pipit_web_touch; the first one opens the sound (a script's run opens it at
// the start). Unless a size or a script fixes the canvas, the drawing buffer fills the page at
// its pixel density: the game lays itself out for the page's shape at start, later sizes
// letterbox it (pipit_web_resize), and a page turned to portrait pauses it (pipit_web_turned)
// while the page asks for the tablet to be turned back. With `--script tour` (or
// a script file in the asset pack) the page plays a driver script instead of waiting for a child,
// one frame per animation frame, and keeps its screenshots and scene dumps in /shots for whoever
// drives the page.
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/SceneDump.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/headless/Script.h"
#include "platform/hosts/Hosts.h"
#include "platform/main/GameHooks.h"
#include "platform/shell/LaunchEnv.h"
#include "platform/shell/Options.h"
#include "platform/web/ScriptPlayer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL2/SDL.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pipit::web {
namespace {

constexpr int kBackKey = 6;
constexpr const char* kDataDir = "/data";
constexpr const char* kShotDir = "/shots";

struct WebRun {
  shell::Options options;
  shell::GameHooks hooks;
  std::unique_ptr<eng::host::Host> host;
  desktop::DesktopWindow window;
  desktop::WindowConfig config;
  std::unique_ptr<ScriptPlayer> player;
  unsigned long long frames = 0;
  bool running = false;
  // Frame statistics: the time between animation frames and the time each frame took, in ms.
  double lastFrameStart = 0;
  std::vector<float> intervals, work;
  // Whether the game was sent to the background, and why: a hidden page, a page in portrait.
  bool background = false;
  bool hidden = false, turned = false;
  // Whether the drawing buffer follows the page (no size or script fixed it).
  bool fills = false;
  // The writable directory's last seen change, so a change is written to the browser's storage.
  long long storedStamp = -1;
  // Whether the game's sound has its device (a Web Audio context) yet.
  bool sound = false;
};

WebRun* gRun = nullptr;

long long fileStamp(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  // A rename over the file (how the store writes) gives it a new inode as well.
  return ((long long)st.st_mtime * 1000000000LL + st.st_mtim.tv_nsec) ^
         ((long long)st.st_ino << 40) ^ (long long)st.st_size;
}

// The stamps of every file in the writable directory (the settings file and the instrument
// screen's recordings), folded into one.
long long dataStamp(const std::string& dir) {
  unsigned long long stamp = 0; // unsigned: the fold wraps
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.')
        stamp = stamp * 31 + (unsigned long long)fileStamp(eng::files::join(dir, e->d_name));
    closedir(d);
  }
  return (long long)stamp;
}

// Writes /data to the browser's storage when a file in it changed since the last look.
void persistIfChanged(WebRun& run) {
  long long stamp = dataStamp(eng::files::dirName(eng::settings::path()));
  if (stamp == run.storedStamp) return;
  run.storedStamp = stamp;
  EM_ASM({
    if (Module.pipitPersist) Module.pipitPersist();
  });
}

// The page's visibility, its turns and the window's own events all land here; the game hears
// each change once. A hidden page runs no animation frames, so its change cannot wait for the next
// frame.
void setBackground(WebRun& run, bool away) {
  if (away == run.background) return;
  run.background = away;
  eng::Application* app = eng::Application::getInstance();
  if (!app) return;
  if (away)
    app->applicationDidEnterBackground();
  else
    app->applicationWillEnterForeground();
}

// Opens the audio device once. A child's page opens it at the first touch, which is also when a
// browser first lets a page's sound play; until then the mixer keeps its voices and nothing is
// heard, as with a device the browser holds suspended. Opening it costs a long task (the Web
// Audio context), which the start then does not carry.
void openSound(WebRun& run) {
  if (run.sound) return;
  run.sound = true;
  eng::audio::init(eng::audio::Output::Device);
}

void gameFrame(WebRun& run) {
  ++run.frames;
  eng::trace::setNow(double(run.frames) / 60.0);
  eng::Director::instance().mainLoop(true);
  eng::audio::advance(1.0 / 60.0);
}

bool saveShot(WebRun& run, const std::string& file) {
  eng::Renderer* renderer = run.window.renderer();
  if (!renderer) return false;
  eng::Director::instance().drawScene();
  std::string path = eng::files::join(kShotDir, file);
  eng::files::makeDirs(eng::files::dirName(path));
  if (!renderer->saveScreenshot(path)) return false;
  EM_ASM(
      {
        if (Module.pipitShot) Module.pipitShot(UTF8ToString($0), UTF8ToString($1));
      },
      file.c_str(), path.c_str());
  return true;
}

bool saveDump(const std::string& file) {
  std::string path = eng::files::join(kShotDir, file);
  eng::files::makeDirs(eng::files::dirName(path));
  std::string json = eng::dumpScene(eng::Director::instance().getRunningScene());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(json.data(), 1, json.size(), f) == json.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok)
    EM_ASM(
        {
          if (Module.pipitDump) Module.pipitDump(UTF8ToString($0), UTF8ToString($1));
        },
        file.c_str(), path.c_str());
  return ok;
}

void finishScript(WebRun& run) {
  const std::string& error = run.player->error();
  if (!error.empty()) ENG_LOGE("web", "script: %s", error.c_str());
  EM_ASM(
      {
        if (Module.pipitScriptDone) Module.pipitScriptDone(UTF8ToString($0));
      },
      error.c_str());
}

void animationFrame(void* arg) {
  WebRun& run = *static_cast<WebRun*>(arg);
  double start = emscripten_get_now();
  if (run.lastFrameStart > 0 && run.intervals.size() < 100000)
    run.intervals.push_back(float(start - run.lastFrameStart));
  run.lastFrameStart = start;
  bool first = run.frames == 0;
  if (!run.window.step(run.config)) {
    emscripten_cancel_main_loop();
    run.window.close(run.config);
    run.running = false;
    EM_ASM({
      if (Module.pipitEnded) Module.pipitEnded();
    });
    return;
  }
  if (run.work.size() < 100000) run.work.push_back(float(emscripten_get_now() - start));
  persistIfChanged(run);
  if (first)
    EM_ASM({
      if (Module.pipitFirstFrame) Module.pipitFirstFrame();
    });
}

void onFrame(WebRun& run) {
  if (!run.player) {
    gameFrame(run);
    return;
  }
  if (run.player->done()) {
    gameFrame(run); // the script is over; the game goes on as a child would see it
    return;
  }
  bool more = run.player->step([&] { gameFrame(run); },
                               [&](const std::string& file) { return saveShot(run, file); },
                               [](const std::string& file) { return saveDump(file); });
  if (!more) finishScript(run);
}

// Away while the page is hidden or turned to portrait; back only once neither holds.
void followPage(WebRun& run) { setBackground(run, run.hidden || run.turned); }

float percentile(std::vector<float> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

} // namespace
} // namespace pipit::web

using pipit::web::gRun;

// Called by the page once the browser's storage has been loaded into /data.
extern "C" EMSCRIPTEN_KEEPALIVE int pipit_web_start() {
  using namespace pipit;
  if (!gRun || gRun->running) return 1;
  web::WebRun& run = *gRun;
  shell::prepareLaunch(run.options);
  // What the storage gave back; the game's first write at launch is then a change.
  run.storedStamp = web::dataStamp(eng::files::dirName(eng::settings::path()));
  run.host = shell::createHost(run.options.host);
  eng::host::setHost(run.host.get());

  run.config.width = run.options.width;
  run.config.height = run.options.height;
  // The page set the canvas's drawing buffer to the shape the game starts in (landscape, even on
  // a page that is in portrait now); the window takes it as its own.
  if (run.fills) {
    int w = 0, h = 0;
    if (emscripten_get_canvas_element_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS &&
        w > 0 && h > 0) {
      run.config.width = w;
      run.config.height = h;
    }
  }
  run.config.resizable = false;
  // NOTE: the page sizes the drawing buffer itself (capped); SDL's high-DPI handling would scale
  // it again by the full device pixel ratio.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
  // The game draws in 2D with no depth test: the canvas gets no depth buffer, which the browser
  // would otherwise clear every frame (12 MB at 2048 x 1536). SDL asks for one by default.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  run.config.backend = run.options.renderer == shell::RendererKind::Gl
                           ? eng::RenderBackendKind::Gl
                           : eng::RenderBackendKind::Software;
  run.config.onStart = [&run](eng::Renderer&) {
    // A script plays with no touches: its sound starts with it.
    if (run.player) web::openSound(run);
    if (run.hooks.nativeInit) run.hooks.nativeInit(nullptr);
    eng::Application* app = eng::Application::getInstance();
    if (!app) {
      ENG_LOGE("web", "the game created no application");
      return false;
    }
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    shell::traceStart(run.hooks);
    return true;
  };
  run.config.onFrame = [&run] { web::onFrame(run); };
  // The window hears of the page's visibility too; a page in portrait stays paused when shown.
  run.config.onEnterBackground = [&run] {
    run.hidden = true;
    web::followPage(run);
  };
  run.config.onEnterForeground = [&run] {
    run.hidden = false;
    web::followPage(run);
  };
  run.config.onQuit = [&run] {
    run.sound = false;
    eng::Director::instance().reset();
    eng::audio::shutdown();
  };
  if (!run.window.open(run.config)) {
    run.window.close(run.config);
    ENG_LOGE("web", "the game could not start");
    return 1;
  }
  // The page's pointer events are the touches; SDL's own copies of them would come twice.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION, SDL_MOUSEWHEEL,
                      SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION})
    SDL_EventState(type, SDL_DISABLE);
  // SDL also cancels the canvas's touch events in listeners of its own; a browser that has made
  // a touch's end uncancelable (a page busy when the touch began) reports each such cancel as an
  // error. The page's pointer events need no touch listener: SDL's go.
  emscripten_set_touchstart_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_touchmove_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_touchend_callback("#canvas", nullptr, 0, nullptr);
  emscripten_set_touchcancel_callback("#canvas", nullptr, 0, nullptr);
  run.running = true;
  emscripten_set_main_loop_arg(web::animationFrame, &run, 0, 0);
  return 0;
}

// A finger (or the mouse, or a pen) of the page: `phase` 0 down, 1 moved, 2 up, 3 cancelled;
// `finger` the page's slot for it (0-9, in the order they came down); x, y in drawing-buffer
// pixels from the canvas's top-left corner. Each finger is the game's finger of that number; a
// cancelled one (the browser took it: a gesture, the page hidden) ends where it is.
extern "C" EMSCRIPTEN_KEEPALIVE void pipit_web_touch(int phase, int finger, float x, float y) {
  using Phase = eng::EventDispatcher::Phase;
  static constexpr Phase kPhases[] = {Phase::Began, Phase::Moved, Phase::Ended, Phase::Cancelled};
  if (!gRun || !gRun->running || phase < 0 || phase > 3 || finger < 0 ||
      finger >= eng::kFingerCount)
    return;
  if (phase == 0) pipit::web::openSound(*gRun);
  eng::Director::instance().queueTouch(kPhases[phase], gRun->window.toViewPixels(x, y), finger);
}

// The page's new drawing-buffer size (it was resized or turned); the picture is letterboxed in it.
extern "C" EMSCRIPTEN_KEEPALIVE void pipit_web_resize(int width, int height) {
  if (!gRun || !gRun->running || !gRun->fills || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(gRun->window.sdlWindow(), width, height);
}

// The page was turned to portrait (1) or back to landscape (0).
extern "C" EMSCRIPTEN_KEEPALIVE void pipit_web_turned(int portrait) {
  if (!gRun || !gRun->running || !gRun->fills) return;
  gRun->turned = portrait != 0;
  pipit::web::followPage(*gRun);
}

// The browser's back button, caught by the page.
extern "C" EMSCRIPTEN_KEEPALIVE void pipit_web_back() {
  if (gRun && gRun->running) eng::Director::instance().queueKeyRelease(pipit::web::kBackKey);
}

// The page was hidden (1) or shown again (0), told by the page as it happens.
extern "C" EMSCRIPTEN_KEEPALIVE void pipit_web_visibility(int hidden) {
  if (!gRun || !gRun->running) return;
  gRun->hidden = hidden != 0;
  pipit::web::followPage(*gRun);
}

// Frame statistics as JSON: frames since the start, frames measured since the last reset
// (samples), and the interval and work time percentiles in ms.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pipit_web_stats() {
  static std::string json;
  if (!gRun) return "{}";
  auto& r = *gRun;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "{\"frames\":%llu,\"samples\":%zu,\"interval_p50\":%.2f,\"interval_p95\":%.2f,"
                "\"work_p50\":%.2f,\"work_p95\":%.2f,\"work_max\":%.2f}",
                r.frames, r.work.size(), pipit::web::percentile(r.intervals, 0.5),
                pipit::web::percentile(r.intervals, 0.95), pipit::web::percentile(r.work, 0.5),
                pipit::web::percentile(r.work, 0.95), pipit::web::percentile(r.work, 1.0));
  json = buf;
  return json.c_str();
}

// Starts the frame statistics afresh (a new section of a measurement).
extern "C" EMSCRIPTEN_KEEPALIVE void pipit_web_stats_reset() {
  if (!gRun) return;
  gRun->intervals.clear();
  gRun->work.clear();
}

int main(int argc, char** argv) {
  using namespace pipit;
  static web::WebRun run;
  std::string error;
  // The page builds the arguments from its address; a bad one ends the run with an error line.
  if (!shell::parseOptions(argc, argv, run.options, error)) {
    ENG_LOGE("web", "%s", error.c_str());
    return 2;
  }
  if (run.options.headless) ENG_LOGW("web", "--headless has no meaning in the browser");
  run.options.data = web::kDataDir;
  if (!run.options.hostGiven) run.options.host = shell::HostKind::Recording;
  shell::applyDefaults(run.options, "/assets");
  run.hooks = shell::gameHooks();
  // The trace goes to the console, one JSON line each; a file would stay inside the page.
  if (!run.options.trace.empty()) {
    if (run.options.trace != "-") {
      ENG_LOGE("web", "the trace goes to the console only (trace=-), not to %s",
               run.options.trace.c_str());
      return 2;
    }
    eng::trace::addSink([](const std::string& line) { std::printf("trace %s\n", line.c_str()); });
  }
  if (!run.options.script.empty()) {
    std::string text, why;
    if (run.options.script == "-") {
      // Standard input in a page would be a prompt box.
      ENG_LOGE("web", "no standard input in the browser: give script=tour or a file in the pack");
      return 2;
    }
    if (run.options.script == "tour") {
      text = run.hooks.tourScript ? run.hooks.tourScript() : std::string();
    } else if (!headless::readScriptText(run.options.script, text, why)) {
      ENG_LOGE("web", "cannot read script %s: %s", run.options.script.c_str(), why.c_str());
      return 1;
    }
    run.player = std::make_unique<web::ScriptPlayer>();
    if (!run.player->load(text, why)) {
      ENG_LOGE("web", "script %s: %s", run.options.script.c_str(), why.c_str());
      return 1;
    }
    if (run.player->launchWidth() > 0) {
      run.options.width = run.player->launchWidth();
      run.options.height = run.player->launchHeight();
    }
    if (run.player->hasLaunchSeed()) run.options.seed = run.player->launchSeed();
  }
  run.fills = !run.options.sizeGiven && !run.player;
  gRun = &run;
  // The page starts the game once the storage is loaded (pipit_web_start).
  EM_ASM({
    if (Module.pipitReady) Module.pipitReady();
  });
  return 0;
}
