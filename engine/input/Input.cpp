/*
 * Turns a finger or key event into calls on registered listeners. The add methods take a reference
 * to each listener and stamp it with a rising order number. Every dispatch walks the scene afresh
 * through drawOrder, has orderedListeners filter and sort the listeners, and calls them from that
 * snapshot, so one added by a handler waits for the next event. What ties a finger's began to its
 * later phases is the claimed_ bit mask in each touch listener.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <unordered_map>

namespace eng {

void Touch::setTouchInfo(int id, Vec2 viewLocation, Vec2 location) {
  id_ = id;
  // Saved before location_ is overwritten. On a reused Touch this is still the last touch's
  // position, so a new touch needs setStart afterwards to level previous_ and start_ with
  // location_.
  previous_ = location_;
  viewLocation_ = viewLocation;
  location_ = location;
}

void Touch::setStart() {
  start_ = location_;
  previous_ = location_;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return makeAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  return makeAutoreleased<EventListenerKeyboard>();
}

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node || listener->registered_) {
    ENG_ASSERT(false, "invalid or already registered listener");
    return;
  }
  listener->retain();
  listener->registered_ = true;
  // The node is not retained, yet orderedListeners dereferences it, so
  // removeEventListenersForTarget has to run before the node is destroyed.
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  listener->order_ = nextOrder_++;
  listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  if (!listener || listener->registered_) {
    ENG_ASSERT(false, "invalid or already registered listener");
    return;
  }
  listener->retain();
  listener->registered_ = true;
  listener->node_ = nullptr;
  listener->fixedPriority_ = priority;
  listener->order_ = nextOrder_++;
  listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  listeners_.erase(it);
  listener->registered_ = false;
  listener->node_ = nullptr;
  // Comes last because it may drop the final reference and destroy the listener.
  listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
  for (size_t i = 0; i < listeners_.size();) {
    // A removal slides the next listener into slot i, so i advances only when nothing was removed.
    if (listeners_[i]->node_ == node)
      removeEventListener(listeners_[i]);
    else
      ++i;
  }
}

void EventDispatcher::removeAllEventListeners() {
  while (!listeners_.empty())
    removeEventListener(listeners_.back());
}

namespace {
// Index of every node in drawing order (children with negative z, the node, the other children).
void drawOrder(Node* node, std::unordered_map<const Node*, size_t>& order, size_t& next) {
  // The first loop stops at the first child with z of 0 or more, so it relies on sorted children.
  // Under a root with leaf children at z -1, 0 and 2, they get 0, 2 and 3 and the root gets 1.
  node->sortAllChildren();
  const auto& kids = node->getChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
    drawOrder(kids[i], order, next);
  order[node] = next++;
  for (; i < kids.size(); ++i)
    drawOrder(kids[i], order, next);
}
} // namespace

std::vector<EventListener*> EventDispatcher::orderedListeners(Node* root, bool touch) const {
  std::vector<EventListener*> sceneGraph, fixed;
  std::unordered_map<const Node*, size_t> order;
  size_t next = 0;
  if (root) drawOrder(root, order, next);
  for (EventListener* l : listeners_) {
    bool isTouch = dynamic_cast<EventListenerTouchOneByOne*>(l) != nullptr;
    if (isTouch != touch) continue;
    // With a null root the map is empty and only fixed-priority listeners remain. The count check
    // also keeps order.at in the sort from throwing.
    if (l->node_) {
      // Only listeners of nodes in the running scene are asked.
      if (l->node_->isRunning() && order.count(l->node_)) sceneGraph.push_back(l);
    } else {
      fixed.push_back(l);
    }
  }
  // Drawn last first; several listeners of one node in the order they were added.
  std::stable_sort(sceneGraph.begin(), sceneGraph.end(),
                   [&](const EventListener* a, const EventListener* b) {
                     size_t oa = order.at(a->node_), ob = order.at(b->node_);
                     if (oa != ob) return oa > ob;
                     return a->order_ < b->order_;
                   });
  std::stable_sort(fixed.begin(), fixed.end(), [](const EventListener* a, const EventListener* b) {
    if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
    return a->order_ < b->order_;
  });
  sceneGraph.insert(sceneGraph.end(), fixed.begin(), fixed.end());
  return sceneGraph;
}

void EventDispatcher::dispatchTouch(Phase phase, Touch* touch, Node* root) {
  // Only a began is stopped here; fingers already claimed still get their moves and their end.
  if (phase == Phase::Began && !touchEnabled_) return;
  int finger = touch->getId();
  if (finger < 0 || finger >= kFingerCount) {
    ENG_ASSERT(false, "touch finger out of range");
    return;
  }
  const auto bit = uint16_t(1u << finger);
  std::vector<EventListener*> ordered = orderedListeners(root, true);
  // Keep every listener alive while handlers run: a handler may remove listeners or nodes.
  std::vector<RefPtr<EventListener>> keep(ordered.begin(), ordered.end());
  bool oneFingerBusy = false;
  // Looks through all listeners, not just the ordered ones, so a holder outside the running scene
  // counts too. The finger's own bit is masked out: for finger 1 (bit 2), a mask of 1 means busy,
  // a mask of 2 does not.
  if (phase == Phase::Began)
    for (EventListener* l : listeners_) {
      auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l);
      if (t && !t->multiTouch_ && (t->claimed_ & ~bit) != 0) oneFingerBusy = true;
    }
  for (EventListener* l : ordered) {
    auto* t = static_cast<EventListenerTouchOneByOne*>(l);
    // An earlier handler may have removed this listener; `keep` holds the object, but it must not
    // be called any more.
    if (!t->registered_) continue;
    if (phase == Phase::Began) {
      t->claimed_ &= uint16_t(~bit);
      if (!t->enabled_ || !t->onTouchBegan) continue;
      if (!t->multiTouch_ && oneFingerBusy) continue; // one finger at a time
      if (t->onTouchBegan(touch, nullptr)) {
        t->claimed_ |= bit;
        if (t->swallow_) break;
      }
    } else {
      if (!(t->claimed_ & bit)) continue;
      if (phase == Phase::Moved) {
        if (t->onTouchMoved) t->onTouchMoved(touch, nullptr);
      } else {
        // Cleared before the handler runs, so holdsFinger already answers false inside it.
        t->claimed_ &= uint16_t(~bit);
        auto& fn = phase == Phase::Ended ? t->onTouchEnded : t->onTouchCancelled;
        if (fn) fn(touch, nullptr);
      }
    }
  }
  // Listeners that were passed over, say because their node left the scene, never reached the loop
  // above. A bit left set there would keep one-finger listeners from claiming other fingers.
  if (phase == Phase::Ended || phase == Phase::Cancelled)
    for (EventListener* l : listeners_)
      if (auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l)) t->claimed_ &= uint16_t(~bit);
}

void EventDispatcher::dispatchKey(int keyCode, bool released, Node* root) {
  std::vector<EventListener*> ordered = orderedListeners(root, false);
  std::vector<RefPtr<EventListener>> keep(ordered.begin(), ordered.end());
  for (EventListener* l : ordered) {
    auto* k = dynamic_cast<EventListenerKeyboard*>(l);
    // Nothing swallows a key: each enabled keyboard listener in the snapshot that is still
    // registered gets it.
    if (!k || !k->registered_ || !k->enabled_) continue;
    auto& fn = released ? k->onKeyReleased : k->onKeyPressed;
    if (fn) fn(keyCode, nullptr);
  }
}

} // namespace eng
