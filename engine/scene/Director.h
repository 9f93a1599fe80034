// The director: the running scene, the frame loop, the view and the design resolution.
//
// One frame (mainLoop), in order: deliver queued input; node updates, scheduled callbacks, then
// actions; a requested scene replacement takes effect; visit and draw the running scene when
// asked to; drain the release pool. A stopped loop advances nothing. Engine thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class ActionManager;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
  static Director& instance();

  // --- view -------------------------------------------------------------------------------------
  // The view: a named drawing surface of `frameSize` pixels (window or headless surface).
  bool hasView() const { return !viewName_.empty(); }
  void createView(const std::string& name) { viewName_ = name; }
  const std::string& viewName() const { return viewName_; }
  void setFrameSize(Size pixels);
  Size getFrameSize() const { return frameSize_; }
  // Exact fit: the design area fills the view, each axis scaled on its own.
  void setDesignResolutionSize(float width, float height);
  // The window in design points (the frame size until a design resolution is set).
  Size getWinSize() const { return winSize_; }
  Size getVisibleSize() const { return winSize_; }
  // View pixels (origin top-left) to design points (origin bottom-left), and back.
  Vec2 convertToGL(Vec2 viewPoint) const;
  Vec2 convertToUI(Vec2 designPoint) const;

  // --- scenes -----------------------------------------------------------------------------------
  void runWithScene(Scene* scene);
  // Takes effect at the scene step of the current (or next) frame.
  void replaceScene(Scene* scene);
  // Fade through black over `seconds`: the incoming scene enters at once, the outgoing one exits
  // at the end. No touches are dispatched while it runs.
  void replaceScene(Scene* scene, float seconds);
  Scene* getRunningScene() const { return running_; }
  bool isFading() const { return fadeOut_ != nullptr; }

  // --- loop -------------------------------------------------------------------------------------
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }
  void stopAnimation();
  void startAnimation();
  bool isAnimating() const { return animating_; }
  // One frame of `interval` seconds. `draw` renders the running scene through the renderer.
  void mainLoop(bool draw);
  // Draws the running scene (and a fade) now, without advancing anything.
  void drawScene();
  double getTotalTime() const { return totalTime_; }
  uint64_t getTotalFrames() const { return frames_; }

  // --- input ------------------------------------------------------------------------------------
  // Queued, delivered at the start of the next frame in the order queued. `viewPoint` is in view
  // pixels (origin top-left); `finger` 0..kFingerCount-1 (another value is dropped). A finger's
  // began while it is down, or its moved or ended while it is up, is dropped.
  void queueTouch(EventDispatcher::Phase phase, Vec2 viewPoint, int finger = 0);
  void queueKeyRelease(int keyCode);
  void queueKeyPress(int keyCode);
  // Ends every finger that is down now: its claimers get a cancelled touch, and its later moved
  // and ended are dropped. Runs by itself when the scene changes, an overlay opens or the loop
  // stops (the background), so no finger stays down where it can no longer lift.
  void cancelTouches();
  bool isFingerDown(int finger) const;
  // One queued input: a touch (`view` in view pixels, `key` its finger, `design` the view point in
  // design points when it was queued) or a key (`key` its code).
  struct InputEvent {
    enum Kind { Touch, KeyDown, KeyUp } kind;
    EventDispatcher::Phase phase;
    Vec2 view;
    int key;     // the key code of a key, the finger of a touch
    Vec2 design; // touches: the view point in design points when it was queued
  };
  // Sees every input as it is queued (a shell records a session with it); empty to stop.
  void setInputObserver(std::function<void(const InputEvent&)> observer) {
    inputObserver_ = std::move(observer);
  }

  // --- services ---------------------------------------------------------------------------------
  Scheduler& getScheduler() { return *scheduler_; }
  ActionManager& getActionManager() { return *actions_; }
  EventDispatcher& getEventDispatcher() { return *dispatcher_; }
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* getRenderer() const { return renderer_; }

  // --- overlay ----------------------------------------------------------------------------------
  // What a shell shows over every scene (the host's own dialogs). While one is set it is drawn
  // after the running scene and its fade, and it takes every touch (in design points) and key
  // release instead of the game; the game's scene runs on underneath. The director retains the
  // node while it is set. The callbacks may replace or clear the overlay.
  struct Overlay {
    Node* node = nullptr;
    std::function<void(EventDispatcher::Phase phase, Vec2 designPoint)> onTouch;
    std::function<void(int keyCode)> onKeyRelease;
  };
  // A null node removes the overlay (its node exits and is released).
  void setOverlay(Overlay overlay);
  bool hasOverlay() const { return overlay_.node != nullptr; }

  // Runs after every scene change (the texture cache drops unused textures there).
  void addSceneChangeHook(std::function<void()> hook);

  // Ends the running scene and drops every scheduled callback, action and listener (tests, exit).
  void reset();

private:
  Director();
  ~Director();
  void deliverTouch(const InputEvent& e);
  void deliverOverlayTouch(const InputEvent& e);
  void queue(const InputEvent& e);
  void deliverInput();
  void applyPendingScene();
  void finishFade();

  std::string viewName_;
  Size frameSize_{1024, 768};
  Size winSize_{1024, 768};
  bool designSet_ = false;
  double interval_ = 1.0 / 60.0;
  bool displayStats_ = false;
  bool animating_ = true;
  double totalTime_ = 0;
  uint64_t frames_ = 0;

  Scene* running_ = nullptr; // retained
  Scene* pending_ = nullptr; // retained until it runs
  float pendingFade_ = 0;
  Scene* fadeOut_ = nullptr; // retained while a fade runs
  float fadeDuration_ = 0, fadeElapsed_ = 0;

  Overlay overlay_;
  std::deque<InputEvent> input_;
  std::function<void(const InputEvent&)> inputObserver_;
  Touch touches_[kFingerCount];
  bool fingerDown_[kFingerCount] = {};
  int overlayFinger_ = -1; // the finger the overlay follows (one at a time)

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actions_;
  std::unique_ptr<EventDispatcher> dispatcher_;
  Renderer* renderer_ = nullptr;
  std::vector<std::function<void()>> sceneChangeHooks_;
};

} // namespace eng
