// The desktop shell on SDL's offscreen video driver: how window events reach the game, and what
// the window run traces.
#include "support/ScriptRun.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/SessionRecorder.h"
#include "platform/headless/Script.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// What the game side saw, in order, as short words ("touch began 100 668", "key 6", "bg", "fg").
std::vector<std::string> gSeen;

void see(const std::string& what) { gSeen.push_back(what); }

// A full-window layer that records every touch in design points and every key release; with a
// `quitAfter` > 0 it closes the window after that many seconds, as a person would.
struct RecordingLayer : eng::Layer {
  float quitAfter = 0;
  bool init() override {
    if (!eng::Layer::init()) return false;
    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](eng::Touch* t, eng::Event*) {
      see(eng::format("touch began %.0f %.0f", double(t->getLocation().x),
                      double(t->getLocation().y)));
      return true;
    };
    touch->onTouchMoved = [](eng::Touch* t, eng::Event*) {
      see(eng::format("touch moved %.0f %.0f", double(t->getLocation().x),
                      double(t->getLocation().y)));
    };
    touch->onTouchEnded = [](eng::Touch* t, eng::Event*) {
      see(eng::format("touch ended %.0f %.0f", double(t->getLocation().x),
                      double(t->getLocation().y)));
    };
    auto& dispatcher = eng::Director::instance().getEventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](int code, eng::Event*) { see("key " + std::to_string(code)); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
    return true;
  }
  void onEnter() override {
    eng::Layer::onEnter();
    if (quitAfter > 0)
      scheduleOnce(
          [](float) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
          },
          "quit", quitAfter);
  }
};

void runRecordingScene(float quitAfter) {
  eng::Director& d = eng::Director::instance();
  d.setDesignResolutionSize(1024, 768);
  eng::Scene* scene = eng::Scene::create();
  auto* layer = eng::makeAutoreleased<RecordingLayer>();
  layer->quitAfter = quitAfter;
  scene->addChild(layer);
  d.runWithScene(scene);
}

// Stops the frame loop in the background, as the game does, so the trace shows it.
struct QuittingApp : eng::Application {
  bool applicationDidFinishLaunching() override {
    runRecordingScene(0.5f);
    return true;
  }
  void applicationDidEnterBackground() override { eng::Director::instance().stopAnimation(); }
  void applicationWillEnterForeground() override { eng::Director::instance().startAnimation(); }
};

class Desktop : public ::testing::Test {
protected:
  void SetUp() override {
    // No display and no sound card are needed: SDL's offscreen video and dummy audio.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A plain surface behind a software window: without it SDL would draw the window through a
    // GL texture, loading Mesa, which is not leak-clean under LeakSanitizer.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    gSeen.clear();
    eng::Director::instance().reset();
  }
  void TearDown() override { eng::Director::instance().reset(); }
};

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event mouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event keyUp(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.keysym.sym = sym;
  return e;
}

TEST_F(Desktop, MouseIsTheFingerEscapeTheBackKeyAndHidingTheBackground) {
  pipit::desktop::DesktopWindow window;
  pipit::desktop::WindowConfig config;
  config.backend = eng::RenderBackendKind::Software;
  config.maxFrames = 16;
  config.onStart = [&](eng::Renderer&) {
    runRecordingScene(0);
    // A window that is hidden and shown again before the first frame (as a GL renderer's
    // re-creation of it does) leaves both events queued: the game must hear of neither.
    SDL_HideWindow(window.sdlWindow());
    SDL_ShowWindow(window.sdlWindow());
    return true;
  };
  config.onEnterBackground = [] { see("bg"); };
  config.onEnterForeground = [] { see("fg"); };
  int frame = 0;
  config.onFrame = [&] {
    ++frame;
    eng::Director::instance().mainLoop(true);
    see("frame " + std::to_string(frame));
    if (frame == 2) {
      // Window coordinates, origin top-left, in a 1024 x 768 window on a 1024 x 768 design.
      push(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
      SDL_Event motion{};
      motion.type = SDL_MOUSEMOTION;
      motion.motion.x = 300;
      motion.motion.y = 200;
      push(motion);
      push(mouseButton(SDL_MOUSEBUTTONUP, 300, 200));
      SDL_Event hover = motion; // the mouse moving with no button held is no touch
      hover.motion.x = 10;
      push(hover);
      push(keyUp(SDLK_ESCAPE));
      push(keyUp(SDLK_a));
    }
    if (frame == 5) SDL_HideWindow(window.sdlWindow());
    if (frame == 9) SDL_ShowWindow(window.sdlWindow());
  };
  ASSERT_EQ(window.run(config), 0);
  std::vector<std::string> expected = {"frame 1",
                                       "frame 2",
                                       "touch began 100 668",
                                       "touch moved 300 568",
                                       "touch ended 300 568",
                                       "key 6",
                                       "frame 3",
                                       "frame 4",
                                       "frame 5",
                                       "bg"};
  for (int f = 6; f <= 9; ++f)
    expected.push_back("frame " + std::to_string(f));
  expected.push_back("fg");
  for (int f = 10; f <= 16; ++f)
    expected.push_back("frame " + std::to_string(f));
  EXPECT_EQ(gSeen, expected);
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A touch screen's fingers are fingers 1..9, in the order they go down, each freed at its lift;
// the mouse is finger 0. The mouse events SDL makes up from a touch, and the touches it makes up
// from the mouse, are dropped, so nothing is taken twice.
TEST_F(Desktop, TouchScreenFingersAndTheMouseAreFingersOfTheirOwn) {
  pipit::desktop::DesktopWindow window;
  pipit::desktop::WindowConfig config;
  config.backend = eng::RenderBackendKind::Software;
  config.maxFrames = 4;
  std::vector<std::string> queued;
  config.onStart = [&](eng::Renderer&) {
    eng::Director::instance().setInputObserver([&](const eng::Director::InputEvent& e) {
      const char* phase[] = {"began", "moved", "ended", "cancelled"};
      queued.push_back(eng::format("%s %d %.0f %.0f", phase[int(e.phase)], e.key, double(e.view.x),
                                   double(e.view.y)));
    });
    return true;
  };
  int frame = 0;
  config.onFrame = [&] {
    if (++frame != 2) return;
    push(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    SDL_Event madeUp = mouseButton(SDL_MOUSEBUTTONDOWN, 512, 384);
    madeUp.button.which = SDL_TOUCH_MOUSEID;
    push(madeUp);
    push(finger(SDL_FINGERDOWN, 88, 0.25f, 0.25f));
    push(finger(SDL_FINGERMOTION, 77, 0.75f, 0.5f));
    push(finger(SDL_FINGERUP, 77, 0.75f, 0.5f));
    push(finger(SDL_FINGERDOWN, 99, 0.5f, 0.75f)); // takes the freed slot 1
    push(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    push(finger(SDL_FINGERUP, 88, 0.25f, 0.25f));
    push(finger(SDL_FINGERUP, 99, 0.5f, 0.75f));
    push(mouseButton(SDL_MOUSEBUTTONUP, 10, 20));
  };
  ASSERT_EQ(window.run(config), 0);
  std::vector<std::string> expected = {"began 1 512 384", "began 2 256 192", "moved 1 768 384",
                                       "ended 1 768 384", "began 1 512 576", "began 0 10 20",
                                       "ended 2 256 192", "ended 1 512 576", "ended 0 10 20"};
  EXPECT_EQ(queued, expected);
}

// The session file: the header, every input at the frame the window delivered it in (what is
// queued after frame k is delivered in frame k + 1, which a script reaches after k frames, the
// first being start's), and the frames up to the end; the driver reads it back as it stands.
TEST_F(Desktop, TheSessionFileIsAScriptOfTheInputsAtTheirFrames) {
  std::string path = pipit::test::freshTempDir("session") + "/s.txt";
  eng::Director& d = eng::Director::instance();
  d.setFrameSize({1024, 768});
  d.setDesignResolutionSize(1024, 768);
  {
    pipit::shell::SessionRecorder session;
    ASSERT_TRUE(session.open(path)) << session.why();
    session.begin(1024, 768, 42, "desktop");
    d.setInputObserver([&](const eng::Director::InputEvent& e) { session.input(e); });
    session.frameDone(); // frame 1
    d.queueTouch(eng::EventDispatcher::Phase::Began, d.convertToUI({100.5f, 200}), 3);
    for (int i = 0; i < 70; ++i)
      session.frameDone();
    d.queueTouch(eng::EventDispatcher::Phase::Ended, d.convertToUI({100.5f, 200}), 3);
    d.queueKeyRelease(6);
    session.background();
    session.frameDone();
    session.foreground();
    session.frameDone();
    EXPECT_TRUE(session.close()) << session.why();
  }
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line[0] != '#') lines.push_back(line);
  std::vector<std::string> expected = {
      "size 1024 768", "seed 42",        "start", "down 100.5 200 3", "frames 60",
      "frames 10",     "up 100.5 200 3", "key 6", "background",       "frames 1",
      "foreground",    "frames 1",       "quit"};
  EXPECT_EQ(lines, expected);
  std::ifstream again(path);
  std::string text((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  pipit::headless::Script script;
  std::string error;
  EXPECT_TRUE(pipit::headless::parseScript(text, script, error)) << error;
}

// Between frames the loop waits on events, not on a clock: a tap ends the wait and its frame runs
// at once, instead of after the rest of the 1/60 s. Thirty frames that each bring a tap take far
// less than the half second thirty paced frames would; without taps they take the half second.
TEST_F(Desktop, ATapStartsTheNextFrameAtOnce) {
  auto runFrames = [&](bool tap) {
    pipit::desktop::DesktopWindow window;
    pipit::desktop::WindowConfig config;
    config.backend = eng::RenderBackendKind::Software;
    config.vsync = false;
    config.maxFrames = 31;
    config.onStart = [](eng::Renderer&) { return true; };
    Uint64 first = 0, last = 0;
    int frame = 0;
    config.onFrame = [&] {
      last = SDL_GetPerformanceCounter();
      if (++frame == 1) first = last;
      if (tap) push(mouseButton(frame % 2 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, 10, 10));
    };
    EXPECT_EQ(window.run(config), 0);
    return double(last - first) / double(SDL_GetPerformanceFrequency());
  };
  const double paced = runFrames(false), tapped = runFrames(true);
  EXPECT_GE(paced, 30 * (1.0 / 60.0) - 0.03) << "frames without input keep their pace";
  EXPECT_LT(tapped, paced / 2) << "each tap's frame ran without waiting out the interval";
}

// A window opened at 1024 x 768 and resized to 1366 x 768 keeps the game's proportions: the
// picture stays 1024 x 768 in the middle, the bars are the border colour, and clicks map into the
// picture (a click in a bar lands outside the design area).
TEST_F(Desktop, AResizedWindowLetterboxesThePictureAndItsClicks) {
  pipit::desktop::DesktopWindow window;
  pipit::desktop::WindowConfig config;
  config.backend = eng::RenderBackendKind::Software;
  config.maxFrames = 5;
  config.onStart = [](eng::Renderer&) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // clicks an earlier test left unread
    runRecordingScene(0);
    return true;
  };
  struct Pixel {
    int x, y;
    eng::Color4B want;
  };
  const eng::Color4B black{0, 0, 0, 255}, border = pipit::desktop::kBorderColour;
  const Pixel probes[] = {{10, 384, border}, {170, 384, border}, {171, 384, black},
                          {683, 0, black},   {1194, 767, black}, {1195, 384, border},
                          {1365, 0, border}};
  eng::Size frame;
  std::vector<uint8_t> view;
  int n = 0;
  config.onFrame = [&] {
    ++n;
    if (n == 2) SDL_SetWindowSize(window.sdlWindow(), 1366, 768);
    if (n == 3) {
      push(mouseButton(SDL_MOUSEBUTTONDOWN, 171 + 100, 100));
      push(mouseButton(SDL_MOUSEBUTTONUP, 1300, 700));
    }
    eng::Director::instance().mainLoop(true);
    if (n != 4) return;
    frame = eng::Director::instance().getFrameSize();
    view = window.renderer()->readScreen();
    for (const Pixel& p : probes) {
      uint8_t px[4] = {};
      SDL_Rect at{p.x, p.y, 1, 1};
      ASSERT_EQ(SDL_RenderReadPixels(window.renderer()->sdlRenderer(), &at, SDL_PIXELFORMAT_RGBA32,
                                     px, 4),
                0)
          << SDL_GetError();
      EXPECT_TRUE((eng::Color4B{px[0], px[1], px[2], px[3]} == p.want))
          << "pixel " << p.x << "," << p.y << " is " << int(px[0]) << "," << int(px[1]) << ","
          << int(px[2]);
    }
  };
  ASSERT_EQ(window.run(config), 0);
  EXPECT_EQ(frame, eng::Size(1024, 768)) << "the game's view is the picture";
  ASSERT_EQ(view.size(), size_t(1024 * 768 * 4)) << "a screenshot is of the picture";
  EXPECT_EQ(view[0], 0);
  EXPECT_EQ(view[view.size() - 2], 0) << "no bar colour in the picture's corners";
  std::vector<std::string> touches;
  for (const std::string& s : gSeen)
    if (s.rfind("touch", 0) == 0) touches.push_back(s);
  EXPECT_EQ(touches, (std::vector<std::string>{"touch began 100 668", "touch ended 1129 68"}));
}

TEST_F(Desktop, AStartThatFailsClosesTheWindowWithStatusOne) {
  pipit::desktop::DesktopWindow window;
  pipit::desktop::WindowConfig config;
  config.backend = eng::RenderBackendKind::Software;
  int frames = 0;
  config.onStart = [](eng::Renderer&) { return false; };
  config.onFrame = [&] { ++frames; };
  EXPECT_EQ(window.run(config), 1);
  EXPECT_EQ(frames, 0);
}

TEST_F(Desktop, WindowRunTracesStartAndProfileAndStaysInTheForeground) {
  pipit::shell::Options o = pipit::test::testOptions();
  o.headless = false;
  // The GL renderer where it can be had: its creation re-creates the window.
  o.renderer = pipit::shell::RendererKind::Gl;
#if defined(__SANITIZE_ADDRESS__)
  // NOTE: Mesa's GL driver leaks under LeakSanitizer; the hidden-and-shown start is still
  // covered by the window test above.
  o.renderer = pipit::shell::RendererKind::Software;
#endif
  o.host = pipit::shell::HostKind::None;
  o.width = 800;
  o.height = 600;
  o.profile = true;
  pipit::shell::GameHooks hooks;
  hooks.nativeInit = [](void*) {
    static QuittingApp* app = new QuittingApp();
    (void)app;
  };
  pipit::test::ScriptResult r;
  int sink = eng::trace::addSink([&r](const std::string& line) { r.trace.push_back(line); });
  // A safety net: a game stuck in the background never reaches its own quit, so close the
  // window after 10 s of wall time and fail instead of hanging.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
  static std::atomic<bool> timedOut;
  timedOut = false;
  SDL_TimerID timer = SDL_AddTimer(
      10000,
      [](Uint32, void*) -> Uint32 {
        timedOut = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return 0;
      },
      nullptr);
  int rc = pipit::shell::runDesktop(o, hooks);
  SDL_RemoveTimer(timer);
  eng::trace::removeSink(sink);
  ASSERT_FALSE(timedOut) << "the window did not close by itself";
  ASSERT_EQ(rc, 0);
  auto start = r.events("start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_NE(start[0].find(R"({"t":0.000,"ev":"start","w":800,"h":600,"design":[1024,768],)"),
            std::string::npos)
      << start[0];
  EXPECT_EQ(r.count("loop"), 0u) << "the window went to the background on its own";
  auto profile = r.events("profile");
  ASSERT_EQ(profile.size(), 1u);
  simdjson::dom::parser parser;
  auto doc = pipit::test::parseJson(parser, profile[0]);
  EXPECT_EQ(std::string_view(doc["screen"]), "RecordingLayer");
  // The quit is pushed in the frame that reaches 0.5 s and read before the next one.
  EXPECT_NEAR(double(int64_t(doc["frames"])), 31, 2);
  EXPECT_EQ(doc["update_ms"].get_array().size(), 3u);
  EXPECT_EQ(doc["draw_ms"].get_array().size(), 3u);
}

} // namespace
