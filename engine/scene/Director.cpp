#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

Director& Director::instance() {
  // Never destroyed: nodes released during process exit still reach their director.
  static Director* director = new Director();
  return *director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actions_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

// --- view ---------------------------------------------------------------------------------------

void Director::setFrameSize(Size pixels) {
  frameSize_ = pixels;
  // Until a design resolution is set, design points equal view pixels.
  if (!designSet_) winSize_ = pixels;
  if (renderer_) {
    renderer_->setViewSize(int(pixels.width), int(pixels.height));
    renderer_->setDesignSize(winSize_.width, winSize_.height);
  }
}

void Director::setDesignResolutionSize(float width, float height) {
  winSize_ = {width, height};
  designSet_ = true;
  if (renderer_) renderer_->setDesignSize(width, height);
}

// Scales each axis and flips y. With a 2048 x 1536 frame and a 1024 x 768 design, view point (512,
// 384) becomes (256, 768 - 192) = (256, 576). An empty frame size falls back to a scale of 1
// instead of dividing by zero.
Vec2 Director::convertToGL(Vec2 view) const {
  float sx = frameSize_.width > 0 ? winSize_.width / frameSize_.width : 1.0f;
  float sy = frameSize_.height > 0 ? winSize_.height / frameSize_.height : 1.0f;
  return {view.x * sx, winSize_.height - view.y * sy};
}

Vec2 Director::convertToUI(Vec2 design) const {
  float sx = winSize_.width > 0 ? frameSize_.width / winSize_.width : 1.0f;
  float sy = winSize_.height > 0 ? frameSize_.height / winSize_.height : 1.0f;
  return {design.x * sx, (winSize_.height - design.y) * sy};
}

// --- scenes -------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) { replaceScene(scene, 0.0f); }

void Director::replaceScene(Scene* scene, float seconds) {
  if (!scene) {
    ENG_ASSERT(false, "replaceScene: scene is null");
    return;
  }
  // Retained before the earlier request is released, so asking twice for the same scene cannot
  // destroy it. The last request in a frame wins, and a replaced one never enters.
  scene->retain();
  if (pending_) pending_->release();
  pending_ = scene;
  pendingFade_ = std::max(0.0f, seconds);
}

void Director::addSceneChangeHook(std::function<void()> hook) {
  sceneChangeHooks_.push_back(std::move(hook));
}

void Director::finishFade() {
  if (!fadeOut_) return;
  Scene* old = fadeOut_;
  // Cleared before the exit callbacks run, so a nested call returns at once and the scene is
  // released only once.
  fadeOut_ = nullptr;
  old->onExit();
  old->cleanup();
  old->release();
  dispatcher_->setTouchEnabled(true);
  TextureCache::instance().purgeUnused();
}

void Director::applyPendingScene() {
  if (!pending_) return;
  Scene* next = pending_;
  float fade = pendingFade_;
  pending_ = nullptr;
  finishFade();
  // Fingers held on the outgoing screen end there.
  cancelTouches();
  Scene* old = running_;
  running_ = next; // the director keeps the reference taken in replaceScene
  if (old && fade > 0.0f) {
    fadeOut_ = old;
    fadeDuration_ = fade;
    fadeElapsed_ = 0;
    dispatcher_->setTouchEnabled(false);
  } else if (old) {
    old->onExit();
    old->cleanup();
    old->release();
  }
  Node* layer = running_->getChildren().empty() ? nullptr : running_->getChildren().front();
  trace::Event("screen")
      .str("name", layer ? layer->typeName() : running_->typeName())
      .num("fade", fade)
      .emit();
  running_->onEnter();
  // Images only the old screen used go now (a fading screen's go when the fade ends).
  TextureCache::instance().purgeUnused();
  for (auto& hook : sceneChangeHooks_)
    hook();
}

// --- loop ---------------------------------------------------------------------------------------

void Director::stopAnimation() {
  if (!animating_) return;
  cancelTouches();
  animating_ = false;
  trace::Event("loop").flag("running", false).emit();
}

void Director::startAnimation() {
  if (animating_) return;
  animating_ = true;
  trace::Event("loop").flag("running", true).emit();
}

void Director::queueTouch(EventDispatcher::Phase phase, Vec2 viewPoint, int finger) {
  if (finger < 0 || finger >= kFingerCount) return;
  // In design points now: the view may be resized before the touch is delivered (a window turned
  // or letterboxed between two frames), and the point was meant in the view it was seen in.
  queue({InputEvent::Touch, phase, viewPoint, finger, convertToGL(viewPoint)});
}

void Director::queue(const InputEvent& e) {
  input_.push_back(e);
  if (inputObserver_) inputObserver_(e);
}

bool Director::isFingerDown(int finger) const {
  return finger >= 0 && finger < kFingerCount && fingerDown_[finger];
}

void Director::cancelTouches() {
  for (int f = 0; f < kFingerCount; ++f) {
    if (!fingerDown_[f]) continue;
    fingerDown_[f] = false;
    dispatcher_->dispatchTouch(EventDispatcher::Phase::Cancelled, &touches_[f], running_);
  }
}

void Director::queueKeyRelease(int keyCode) {
  queue({InputEvent::KeyUp, EventDispatcher::Phase::Ended, {}, keyCode, {}});
}

void Director::queueKeyPress(int keyCode) {
  queue({InputEvent::KeyDown, EventDispatcher::Phase::Began, {}, keyCode, {}});
}

void Director::setOverlay(Overlay overlay) {
  if (overlay.node) {
    overlay.node->retain();
    overlay.node->onEnter();
    // A finger held on the game when the overlay opens would never lift there.
    cancelTouches();
  }
  Node* old = std::exchange(overlay_.node, nullptr);
  overlay_ = std::move(overlay);
  overlayFinger_ = -1;
  if (old) {
    old->onExit();
    old->cleanup();
    old->release();
  }
}

void Director::deliverInput() {
  while (!input_.empty()) {
    InputEvent e = input_.front();
    input_.pop_front();
    if (overlay_.node) {
      // The overlay may close itself from its own handler: call a copy.
      Overlay current = overlay_;
      if (e.kind == InputEvent::Touch)
        deliverOverlayTouch(e);
      else if (e.kind == InputEvent::KeyUp && current.onKeyRelease)
        current.onKeyRelease(e.key);
      continue;
    }
    if (e.kind != InputEvent::Touch) {
      dispatcher_->dispatchKey(e.key, e.kind == InputEvent::KeyUp, running_);
      continue;
    }
    deliverTouch(e);
  }
}

void Director::deliverTouch(const InputEvent& e) {
  int f = e.key;
  Touch& touch = touches_[f];
  Vec2 gl = e.design;
  if (e.phase == EventDispatcher::Phase::Began) {
    if (fingerDown_[f]) return; // already down: a repeated began is dropped
    fingerDown_[f] = true;
    touch.setTouchInfo(f, e.view, gl);
    touch.setStart();
  } else {
    if (!fingerDown_[f]) return;
    touch.setTouchInfo(f, e.view, gl);
    if (e.phase != EventDispatcher::Phase::Moved) fingerDown_[f] = false;
  }
  dispatcher_->dispatchTouch(e.phase, &touch, running_);
}

void Director::deliverOverlayTouch(const InputEvent& e) {
  // The host's dialogs follow one finger: the first to go down while they show. Moves and ends
  // with no finger followed go to them too (a finger that went down before they opened).
  int f = e.key;
  if (overlayFinger_ >= 0 && f != overlayFinger_) return;
  if (e.phase == EventDispatcher::Phase::Began)
    overlayFinger_ = f;
  else if (e.phase != EventDispatcher::Phase::Moved)
    overlayFinger_ = -1;
  Overlay current = overlay_;
  if (current.onTouch) current.onTouch(e.phase, e.design);
}

void Director::mainLoop(bool draw) {
  writePostedLogs(); // lines from other threads, in the background too
  if (!animating_) return;
  float dt = float(interval_);
  deliverInput();
  scheduler_->update(dt);
  actions_->update(dt);
  if (fadeOut_) {
    fadeElapsed_ += dt;
    if (fadeElapsed_ + 1e-6f >= fadeDuration_) finishFade();
  }
  applyPendingScene();
  totalTime_ += interval_;
  ++frames_;
  if (draw) drawScene();
  ReleasePool::instance().drain();
}

void Director::drawScene() {
  if (!renderer_) return;
  renderer_->beginFrame({0, 0, 0, 255});
  uint8_t black = 0;
  Scene* shown = running_;
  if (fadeOut_ && fadeDuration_ > 0) {
    // First half: the outgoing scene darkens; second half: the incoming one brightens.
    float half = fadeDuration_ * 0.5f;
    // For a 1 second fade, 0.25 s gives 0.25 / 0.5 = 0.5, a black alpha of 128; 0.5 s gives 1,
    // fully black, just as the incoming scene takes over; 0.75 s is back to 128.
    float f = fadeElapsed_ < half ? fadeElapsed_ / half : 1.0f - (fadeElapsed_ - half) / half;
    black = uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
    if (fadeElapsed_ < half) shown = fadeOut_;
  }
  if (shown) shown->visit(*renderer_, AffineTransform::identity(), 0);
  if (black > 0) {
    Size s = winSize_;
    Color4B c{0, 0, 0, black};
    Vertex quad[4] = {{{0, 0}, 0, 0, c},
                      {{s.width, 0}, 1, 0, c},
                      {{0, s.height}, 0, 1, c},
                      {{s.width, s.height}, 1, 1, c}};
    renderer_->drawQuad(nullptr, BlendMode::Normal, quad);
  }
  // Drawn after the black quad, so a fade does not darken it.
  if (overlay_.node) overlay_.node->visit(*renderer_, AffineTransform::identity(), 0);
  renderer_->endFrame();
}

void Director::reset() {
  if (pending_) {
    pending_->release();
    pending_ = nullptr;
  }
  finishFade();
  setOverlay({});
  if (running_) {
    Scene* old = running_;
    running_ = nullptr;
    old->onExit();
    old->cleanup();
    old->release();
  }
  actions_->removeAllActions();
  scheduler_->unscheduleAll();
  scheduler_->update(0); // drops the dead entries
  dispatcher_->removeAllEventListeners();
  dispatcher_->setTouchEnabled(true);
  input_.clear();
  inputObserver_ = nullptr;
  std::fill(std::begin(fingerDown_), std::end(fingerDown_), false);
  overlayFinger_ = -1;
  ReleasePool::instance().drain();
  TextureCache::instance().clear();
  totalTime_ = 0;
  frames_ = 0;
  animating_ = true;
  designSet_ = false;
  frameSize_ = winSize_ = {1024, 768};
  viewName_.clear();
  interval_ = 1.0 / 60.0;
  displayStats_ = false;
}

} // namespace eng
