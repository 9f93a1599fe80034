// Touch and key input: up to ten fingers, one-by-one touch listeners and key-release listeners.
//
// Every touch carries its finger (0..9). A touch listener's began handler claims that finger by
// returning true; its moved and ended then go only to the claimers of that finger; a swallowing
// claimer hides the finger from every later listener. A listener takes one finger at a time
// unless made multi-touch: while any one-finger listener holds a finger, no one-finger listener
// is asked about another finger's began (so menus and screens never act twice at once), and the
// finger goes on to the multi-touch listeners only. Order:
// scene-graph-priority listeners from the node drawn last to the node drawn first, then
// fixed-priority listeners by ascending priority. Listeners of nodes that are not in the running
// scene are passed over; scene-graph listeners die with their node. Engine thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Node;

// Key codes the game knows; the platform maps its keys onto them.
enum KeyCode : int { kKeyBack = 6 };

// Fingers are numbered 0..kFingerCount-1; the mouse is finger 0.
inline constexpr int kFingerCount = 10;

class Touch {
public:
  // The finger, 0..kFingerCount-1.
  int getId() const { return id_; }
  // Design points, origin bottom-left.
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  // View pixels, origin top-left.
  Vec2 getLocationInView() const { return viewLocation_; }

  void setTouchInfo(int id, Vec2 viewLocation, Vec2 location);
  void setStart();

private:
  int id_ = 0;
  Vec2 viewLocation_, location_, previous_, start_;
};

class Event; // opaque: listeners receive the dispatcher's current event, unused by the game

class EventListener : public Ref {
public:
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  Node* getNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }
  bool isRegistered() const { return registered_; }

protected:
  friend class EventDispatcher;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr; // scene-graph priority; null for fixed priority
  int fixedPriority_ = 0;
  uint64_t order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
  static EventListenerTouchOneByOne* create();
  bool init() { return true; }
  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }
  // Multi-touch: every finger on its own. Off (the default): one finger at a time.
  void setMultiTouch(bool multi) { multiTouch_ = multi; }
  bool isMultiTouch() const { return multiTouch_; }
  // True while the listener holds `finger` (claimed at its began, not yet ended).
  bool holdsFinger(int finger) const { return (claimed_ >> finger) & 1u; }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

private:
  friend class EventDispatcher;
  bool swallow_ = false;
  bool multiTouch_ = false;
  uint16_t claimed_ = 0; // bit f: finger f is held
};

class EventListenerKeyboard : public EventListener {
public:
  static EventListenerKeyboard* create();
  bool init() { return true; }
  std::function<void(int keyCode, Event*)> onKeyPressed;
  std::function<void(int keyCode, Event*)> onKeyReleased;
};

class EventDispatcher {
public:
  ~EventDispatcher();
  // The listener lives and dies with the node; it is asked only while the node is running.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // Lives until removed explicitly.
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node);
  void removeAllEventListeners();
  // While disabled (during a scene fade) no touches are dispatched.
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }

  enum class Phase { Began, Moved, Ended, Cancelled };
  // Dispatches one touch event of finger touch->getId() (0..kFingerCount-1); `root` is the
  // running scene, walked for the drawing order.
  void dispatchTouch(Phase phase, Touch* touch, Node* root);
  void dispatchKey(int keyCode, bool released, Node* root);
  size_t listenerCount() const { return listeners_.size(); }

private:
  std::vector<EventListener*> orderedListeners(Node* root, bool touch) const;
  std::vector<EventListener*> listeners_;
  uint64_t nextOrder_ = 1;
  bool touchEnabled_ = true;
};

} // namespace eng
