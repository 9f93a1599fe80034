#include "platform/desktop/DesktopWindow.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "platform/shell/GraphicsDriver.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace pipit::desktop {

namespace {

constexpr int kBackKey = 6;
constexpr double kFrameSeconds = 1.0 / 60.0;

} // namespace

DesktopWindow::DesktopWindow() = default;

DesktopWindow::~DesktopWindow() {
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
}

int DesktopWindow::run(const WindowConfig& config) {
  if (!open(config)) return close(config);
  const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
  Uint64 next = SDL_GetPerformanceCounter();
  while (step(config)) {
    // NOTE: the loop paces itself to 60 frames a second (it never tries to catch up): the game's
    // window presents without vsync, and vsync does not always block anyway (minimised
    // windows, X servers without a display).
    // Between frames the loop waits on events rather than sleeping: a tap starts the next frame
    // at once, where it is delivered, instead of waiting out the rest of this one.
    next += Uint64(kFrameSeconds * ticksPerSecond);
    bool early = waitForEvents(config, next);
    Uint64 now = SDL_GetPerformanceCounter();
    if (early || now >= next) next = now;
  }
  return close(config);
}

bool DesktopWindow::open(const WindowConfig& config) {
  started_ = false;
  ranStart_ = false;
  frame_ = 0;
  aspect_ = 0;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    ENG_LOGE("desktop", "no video: %s", SDL_GetError());
    return false;
  }
  // WARNING: on X11, SDL shows a software-drawn window surface through a texture of a GL
  // renderer of its own unless told not to: the software renderer's frame was drawn, uploaded
  // and drawn again, and its present cost as much as a GL frame's (under Xvfb 13 ms, not 5).
  // There the surface goes straight to the window (shared memory where the server has it).
  // Other video drivers keep SDL's choice: some have no other way to show a surface. Normal
  // priority: the SDL_FRAMEBUFFER_ACCELERATION variable of the environment still wins.
  const char* video = SDL_GetCurrentVideoDriver();
  if (video && std::string(video) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (config.resizable ? SDL_WINDOW_RESIZABLE : 0);
  if (config.backend == eng::RenderBackendKind::Gl) flags |= SDL_WINDOW_OPENGL;
  shell::keepGraphicsDriverLoaded();
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, flags);
  if (!window_) {
    ENG_LOGE("desktop", "cannot open a %dx%d window: %s", config.width, config.height,
             SDL_GetError());
    return false;
  }
  eng::RendererConfig rc;
  rc.backend = config.backend;
  rc.window = window_;
  rc.viewWidth = config.width;
  rc.viewHeight = config.height;
  rc.vsync = config.vsync;
  renderer_ = eng::createRenderer(rc);
  if (!renderer_) return false;
  ENG_LOGI("desktop", "window %dx%d, %s renderer", config.width, config.height,
           renderer_->backendName());

  eng::Director& director = eng::Director::instance();
  director.setRenderer(renderer_.get());
  if (!director.hasView()) director.createView(config.title);
  resized();

  quit_ = false;
  background_ = false;
  mouseDown_ = false;
  std::fill(std::begin(slotUsed_), std::end(slotUsed_), false);
  ranStart_ = true;
  started_ = !config.onStart || config.onStart(*renderer_);
  return started_;
}

bool DesktopWindow::step(const WindowConfig& config) {
  if (!started_ || quit_) return false;
  handleEvents(config);
  if (quit_) return false;
  if (config.onFrame)
    config.onFrame();
  else
    eng::Director::instance().mainLoop(true);
  ++frame_;
  if (config.maxFrames > 0 && frame_ >= config.maxFrames) quit_ = true;
  return !quit_;
}

int DesktopWindow::close(const WindowConfig& config) {
  // onQuit follows onStart even when onStart refused, so what it set up is torn down.
  if (ranStart_ && config.onQuit) config.onQuit();
  ranStart_ = false;
  if (renderer_) eng::Director::instance().setRenderer(nullptr);
  shell::keepGraphicsDriverLoaded(); // what the driver loaded while drawing, too
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  bool ok = started_;
  started_ = false;
  return ok ? 0 : 1;
}

eng::Vec2 DesktopWindow::toViewPixels(float x, float y) const {
  // Window coordinates differ from the surface's pixels on high-DPI screens.
  int w = 1, h = 1, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_->sdlRenderer(), &pw, &ph) != 0 || pw <= 0)
    pw = w, ph = h;
  eng::Vec2 surface{x * float(pw) / float(std::max(1, w)), y * float(ph) / float(std::max(1, h))};
  return toPicture(picture_, surface);
}

int DesktopWindow::fingerSlot(int64_t touchFinger, bool down, bool lift) {
  int slot = -1;
  for (int f = 1; f < eng::kFingerCount && slot < 0; ++f)
    if (slotUsed_[f] && touchFingers_[f] == touchFinger) slot = f;
  if (down && slot < 0)
    for (int f = 1; f < eng::kFingerCount && slot < 0; ++f)
      if (!slotUsed_[f]) {
        slot = f;
        slotUsed_[f] = true;
        touchFingers_[f] = touchFinger;
      }
  if (lift && slot >= 0) slotUsed_[slot] = false;
  return slot;
}

void DesktopWindow::resized() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_->sdlRenderer(), &w, &h) != 0 || w <= 0 || h <= 0)
    SDL_GetWindowSize(window_, &w, &h);
  // The game lays itself out once, for the surface it starts on; later sizes keep its shape.
  if (aspect_ <= 0 && w > 0 && h > 0) aspect_ = double(w) / double(h);
  picture_ = fitPicture(w, h, aspect_);
  renderer_->setViewSize(picture_.width, picture_.height);
  eng::Director::instance().setFrameSize(eng::Size(float(picture_.width), float(picture_.height)));
  renderer_->setSurface(w, h, picture_.x, h - picture_.y - picture_.height, kBorderColour);
}

void DesktopWindow::followVisibility(const WindowConfig& config) {
  // WARNING: act on the window's state now, not on the event. Creating a GL renderer may
  // re-create the window, which queues a hidden and a shown event before the first frame; an
  // event-driven switch would send the game to the background and back right after launch.
  bool away = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
  if (away == background_) return;
  background_ = away;
  if (away && config.onEnterBackground) config.onEnterBackground();
  if (!away && config.onEnterForeground) config.onEnterForeground();
}

void DesktopWindow::handleEvents(const WindowConfig& config) {
  SDL_Event e;
  while (SDL_PollEvent(&e))
    handleEvent(config, e);
}

bool DesktopWindow::waitForEvents(const WindowConfig& config, uint64_t due) {
  const double ticksPerMs = double(SDL_GetPerformanceFrequency()) / 1000.0;
  for (;;) {
    Uint64 now = SDL_GetPerformanceCounter();
    int ms = now < due ? int(double(due - now) / ticksPerMs) : 0;
    if (ms <= 0) return false;
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, ms)) continue; // timed out: checked again above
    handleEvent(config, e);
    switch (e.type) {
    case SDL_QUIT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_KEYUP: return true;
    default:
      if (quit_) return true;
      break;
    }
  }
}

void DesktopWindow::handleEvent(const WindowConfig& config, const SDL_Event& e) {
  using Phase = eng::EventDispatcher::Phase;
  eng::Director& director = eng::Director::instance();
  switch (e.type) {
  case SDL_QUIT: quit_ = true; break;
  case SDL_WINDOWEVENT:
    switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: resized(); break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED: followVisibility(config); break;
    case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
    default: break;
    }
    break;
  case SDL_MOUSEBUTTONDOWN:
    if (e.button.which == SDL_TOUCH_MOUSEID) break; // made up from a touch: the finger has it
    if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
      mouseDown_ = true;
      director.queueTouch(Phase::Began, toViewPixels(e.button.x, e.button.y));
    }
    break;
  case SDL_MOUSEMOTION:
    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
    if (mouseDown_) director.queueTouch(Phase::Moved, toViewPixels(e.motion.x, e.motion.y));
    break;
  case SDL_MOUSEBUTTONUP:
    if (e.button.which == SDL_TOUCH_MOUSEID) break;
    if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
      mouseDown_ = false;
      director.queueTouch(Phase::Ended, toViewPixels(e.button.x, e.button.y));
    }
    break;
  case SDL_FINGERDOWN:
  case SDL_FINGERMOTION:
  case SDL_FINGERUP: {
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // made up from the mouse: finger 0 has it
    int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN, e.type == SDL_FINGERUP);
    if (slot < 0) break;
    // Finger positions are fractions of the window.
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    eng::Vec2 at = toViewPixels(e.tfinger.x * float(w), e.tfinger.y * float(h));
    Phase phase = e.type == SDL_FINGERDOWN ? Phase::Began
                  : e.type == SDL_FINGERUP ? Phase::Ended
                                           : Phase::Moved;
    director.queueTouch(phase, at, slot);
    break;
  }
  case SDL_KEYUP:
    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
      director.queueKeyRelease(kBackKey);
    break;
  default: break;
  }
}

} // namespace pipit::desktop
