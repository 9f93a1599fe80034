// The screen contract: the one pattern every screen and child layer of the game follows.
//
// A screen is an eng::Layer built by init(): the layer's own set-up, then buildScreen() (the
// screen's nodes), then its input listeners, then (screens that run alone) the 0.75 horizontal
// squeeze on tall screens. Screen<Self> adds the create() / createScene() factories. Depends on
// engine/scene, engine/input and the global flags. Engine thread only; nodes belong to the scene
// graph, a screen only points at them.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

#include <typeinfo>

// The fit scale: window width / (768 when narrower than tall, else 1024), and height / (768 when
// wider than tall, else 1024). 1.0 on each axis under the design resolution set at start-up.
eng::Vec2 fitScale();

// How a screen takes touches.
enum class TouchInput {
  SceneGraph,    // lives and dies with the screen; the screen drawn on top is asked first
  FixedPriority, // asked after every scene-graph listener, by ascending priority (PlayArea)
  None,          // no touch listener at all (Setting_panel: its menus take the touches)
};

// What differs between screens in the shared part of init(). Defaults: a child layer with a
// scene-graph touch listener and a key listener, not squeezed.
struct ScreenConfig {
  TouchInput touch = TouchInput::SceneGraph;
  int fixedPriority = 1;        // only with TouchInput::FixedPriority
  bool squeezeWhenTall = false; // the stand-alone screens: Main, Level and the four play screens
  // Several fingers at once (the instrument and song screens), while multiTouchAllowed(); else
  // one finger at a time, like every menu.
  bool multiTouch = false;
};

// A stand-alone screen (Main, Level and the play screens): its touch listener lives and dies with
// it, and it is squeezed on tall screens. The character menu differs in its touch priority only.
inline constexpr ScreenConfig kStandAloneScreen{TouchInput::SceneGraph, 1, true};
// A stand-alone screen played with several fingers at once.
inline constexpr ScreenConfig kMultiTouchScreen{TouchInput::SceneGraph, 1, true, true};

// Whether the screens made for several fingers take them (mHelper::SetMultiTouch; on at launch).
bool multiTouchAllowed();
// Sets it, for the screens built from now on and for those in the running scene.
void allowMultiTouch(bool allow);

class ScreenBase : public eng::Layer {
public:
  // Layer set-up, buildScreen(), input registration, then the tall-screen squeeze. False only
  // when the layer itself or buildScreen() fails.
  bool init() override;

  // Default forms: store the touch location; began claims the touch.
  virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event);
  virtual void onTouchMoved(eng::Touch* touch, eng::Event* event);
  virtual void onTouchEnded(eng::Touch* touch, eng::Event* event);
  // The finger was taken away (the screen changes, a host dialog opens, the game goes to the
  // background): undo what it holds, act on nothing. Default: nothing.
  virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event) {}
  // Called for the back key (code 6) only: the key listener drops every other code, so no
  // screen has to check it again. Default: nothing (child layers, the splash).
  virtual void onKeyReleased(int keyCode, eng::Event* event) {}

  // Enable / disable the touch listener (nothing when the screen has none).
  virtual void setTouchOn();
  virtual void setTouchOff();

  // A fixed-priority listener does not die with its node, so clean-up removes it.
  void cleanup() override;

  // The last touch position in this screen's node space; zero until the first touch.
  eng::Vec2 Touch_Location;
  // The screen's single-touch listener (null with TouchInput::None). Held, so that switching
  // touches on or off after the screen left the scene never reaches a freed listener.
  eng::RefPtr<eng::EventListenerTouchOneByOne> Touch_Listener;

protected:
  explicit ScreenBase(ScreenConfig config = {}) : config_(config) {}
  ~ScreenBase() override;

  // The screen's own nodes (its layout); runs between the layer's set-up and input registration.
  virtual bool buildScreen() { return true; }

  // First step of every touch handler: view -> design -> this node's space.
  void storeTouchLocation(eng::Touch* touch);
  // The debug line "Vec2(%0.2f,%0.2f)" with Touch_Location, under `tag`.
  void logTouchLocation(const char* tag) const;

  // The two parts init() runs after buildScreen(); public to screens that build their own init().
  void registerInput();
  void squeezeForTallScreen();

  const ScreenConfig& config() const { return config_; }

  // True for the finger that went down first while no other finger was held on this screen:
  // the one the screen's buttons follow when it takes several fingers.
  bool isFirstFinger(const eng::Touch* touch) const;

private:
  friend void allowMultiTouch(bool allow);
  void removeFixedListener();
  void applyMultiTouch();

  ScreenConfig config_;
  int firstFinger_ = -1;
};

namespace detail {
// One error line naming the screen class (a mangled type name is demangled).
void screenBuildFailed(const char* mangledTypeName);
} // namespace detail

// The factories, written once. `Self` derives from Screen<Self> and has a default constructor.
// `Base` is ScreenBase or a shared base derived from it (a family of scenes built by one
// mechanism, each its own class).
template <class Self, class Base = ScreenBase> class Screen : public Base {
public:
  // A new, initialised screen in the release pool, or null when allocation or init() fails.
  static Self* create() { return eng::makeAutoreleased<Self>(); }

  // A new scene holding create() as its only child (z-order 0, no tag). When the screen cannot
  // be built the scene is left empty (one error line) rather than holding nothing useful.
  static eng::Scene* createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    if (Self* layer = create())
      scene->addChild(layer, 0);
    else
      detail::screenBuildFailed(typeid(Self).name());
    return scene;
  }

protected:
  using Base::Base;
};
