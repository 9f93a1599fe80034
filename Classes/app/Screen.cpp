/*
 * Carries a screen from set-up to removal: it builds the nodes, registers touch and key listeners,
 * and takes a fixed-priority listener out again. Touches pass through lambdas that keep track of
 * the first finger around the virtual handlers, whose default forms store the location in the
 * screen's own space. Whether several fingers are accepted depends on both the screen's
 * configuration and one flag shared by all screens.
 */
#include "Classes/app/Screen.h"

#include "Classes/app/Globals.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"

#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <vector>

namespace {
// A tall screen shows 1024 / 0.75 layer points across: about 171 more on each side.
constexpr float kTallScreenScaleX = 0.75f;

bool gMultiTouch = true;

} // namespace

bool multiTouchAllowed() { return gMultiTouch; }

void allowMultiTouch(bool allow) {
  // Set before the walk, since applyMultiTouch() reads it. With no running scene only the flag
  // changes, and screens built later pick it up in registerInput().
  gMultiTouch = allow;
  // Every screen of the running scene, child layers included.
  std::vector<eng::Node*> todo;
  if (eng::Scene* scene = eng::Director::instance().getRunningScene()) todo.push_back(scene);
  while (!todo.empty()) {
    eng::Node* node = todo.back();
    todo.pop_back();
    if (auto* screen = dynamic_cast<ScreenBase*>(node)) screen->applyMultiTouch();
    for (eng::Node* child : node->getChildren())
      todo.push_back(child);
  }
}

void ScreenBase::applyMultiTouch() {
  // Both must agree: a screen configured for one finger stays that way even while the shared flag
  // is on.
  if (Touch_Listener) Touch_Listener->setMultiTouch(config_.multiTouch && gMultiTouch);
}

bool ScreenBase::isFirstFinger(const eng::Touch* touch) const {
  return touch && touch->getId() == firstFinger_;
}

// A 1280 x 720 window gives 1280 / 1024 = 1.25 and 720 / 768 = 0.9375. A square window is divided
// by 1024 on both axes, as neither comparison holds.
eng::Vec2 fitScale() {
  eng::Size win = eng::Director::instance().getWinSize();
  float w = win.width < win.height ? 768.0f : 1024.0f;
  float h = win.width > win.height ? 768.0f : 1024.0f;
  return {win.width / w, win.height / h};
}

// Covers a screen destroyed without cleanup(), whose listener would otherwise keep a dangling
// `this`. After a cleanup() the registration test makes this a no-op.
ScreenBase::~ScreenBase() { removeFixedListener(); }

bool ScreenBase::init() {
  if (!eng::Layer::init()) return false;
  // Runs before input registration, so a screen that fails to build leaves no listener behind and
  // handlers find the nodes in place.
  if (!buildScreen()) return false;
  registerInput();
  if (config_.squeezeWhenTall) squeezeForTallScreen();
  return true;
}

bool ScreenBase::onTouchBegan(eng::Touch* touch, eng::Event*) {
  storeTouchLocation(touch);
  return true;
}

void ScreenBase::onTouchMoved(eng::Touch* touch, eng::Event*) { storeTouchLocation(touch); }

void ScreenBase::onTouchEnded(eng::Touch* touch, eng::Event*) { storeTouchLocation(touch); }

void ScreenBase::setTouchOn() {
  if (Touch_Listener) Touch_Listener->setEnabled(true);
}

void ScreenBase::setTouchOff() {
  if (Touch_Listener) Touch_Listener->setEnabled(false);
}

void ScreenBase::cleanup() {
  removeFixedListener();
  eng::Layer::cleanup();
}

void ScreenBase::storeTouchLocation(eng::Touch* touch) {
  if (!touch) return;
  eng::Vec2 design = eng::Director::instance().convertToGL(touch->getLocationInView());
  Touch_Location = convertToNodeSpace(design);
}

void ScreenBase::logTouchLocation(const char* tag) const {
  ENG_LOGD(tag, "Vec2(%0.2f,%0.2f)", double(Touch_Location.x), double(Touch_Location.y));
}

void ScreenBase::registerInput() {
  auto& dispatcher = eng::Director::instance().getEventDispatcher();
  if (config_.touch != TouchInput::None) {
    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // NOTE: the handlers capture `this`. A scene-graph listener dies with the screen; a
    // fixed-priority one is removed by cleanup() and the destructor.
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) {
      // The finger is recorded before the handler runs, so isFirstFinger() already answers true
      // inside onTouchBegan().
      bool first = firstFinger_ < 0;
      if (first) firstFinger_ = t->getId();
      bool claimed = onTouchBegan(t, e);
      // An unclaimed touch gets no end or cancel call, so the slot is freed here; otherwise no
      // later finger could become the first.
      if (first && !claimed) firstFinger_ = -1;
      return claimed;
    };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) {
      // The handler runs before the reset so that it can still ask isFirstFinger(). Other fingers
      // still held are not promoted; the next one to go down takes the slot.
      onTouchEnded(t, e);
      if (t->getId() == firstFinger_) firstFinger_ = -1;
    };
    listener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) {
      onTouchCancelled(t, e);
      if (t->getId() == firstFinger_) firstFinger_ = -1;
    };
    // Stored first because applyMultiTouch() works through this member and does nothing while it
    // is null.
    Touch_Listener = listener;
    applyMultiTouch();
    if (config_.touch == TouchInput::FixedPriority)
      dispatcher.addEventListenerWithFixedPriority(listener, config_.fixedPriority);
    else
      dispatcher.addEventListenerWithSceneGraphPriority(listener, this);
  }
  // Registered for every touch mode, so a screen with TouchInput::None still gets the back key.
  eng::EventListenerKeyboard* keys = eng::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](int keyCode, eng::Event* e) {
    if (keyCode == eng::kKeyBack) onKeyReleased(keyCode, e);
  };
  dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
}

void ScreenBase::squeezeForTallScreen() {
  if (isIphone5) setScaleX(kTallScreenScaleX);
}

void ScreenBase::removeFixedListener() {
  // Scene-graph listeners are left to the dispatcher, which ties them to their node.
  if (config_.touch != TouchInput::FixedPriority || !Touch_Listener) return;
  if (Touch_Listener->isRegistered())
    eng::Director::instance().getEventDispatcher().removeEventListener(Touch_Listener.get());
}

namespace detail {
void screenBuildFailed(const char* mangledTypeName) {
  int status = 0;
  char* name = abi::__cxa_demangle(mangledTypeName, nullptr, nullptr, &status);
  ENG_LOGE("screen", "cannot build screen %s", status == 0 && name ? name : mangledTypeName);
  // The demangled name is allocated with malloc and belongs to the caller; on failure it is null,
  // which free() accepts.
  std::free(name);
}
} // namespace detail
