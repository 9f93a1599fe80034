/*
 * The scene tree: each node retains its children and points back to its parent without retaining
 * it. Setters only mark the transform or the child order as dirty, and the work is done when a
 * visit or a query needs it, while opacity and colour are pushed down to the children at once.
 * Entering and leaving the stage walks the tree and resumes or pauses actions and callbacks, which
 * live in the director's services and are keyed by node. Drawing walks the same tree, handing each
 * child its parent's world transform.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace eng {
namespace {
// Shared by all nodes and only ever rising, so two siblings never have the same arrival number.
uint64_t gArrival = 0;
}

Node::Node() = default;

Node* Node::create() { return makeAutoreleased<Node>(); }

bool Node::init() { return true; }

// The services refer to this node by address, so its entries must go before the memory does. A
// child may outlive its parent when something else retains it, hence the cleared back pointer. No
// exit or cleanup callback runs here.
Node::~Node() {
  Director& d = Director::instance();
  d.getActionManager().removeAllActionsFromTarget(this);
  d.getScheduler().unscheduleAllForTarget(this);
  d.getEventDispatcher().removeEventListenersForTarget(this);
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
}

// --- transform ----------------------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
  position_ = p;
  transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
  anchor_ = anchor;
  transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
  return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(Size size) {
  contentSize_ = size;
  transformDirty_ = true;
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  transformDirty_ = true;
}

void Node::setScaleX(float sx) { setScale(sx, scaleY_); }
void Node::setScaleY(float sy) { setScale(scaleX_, sy); }

void Node::setRotation(float degrees) {
  rotationX_ = rotationY_ = degrees;
  transformDirty_ = true;
}

void Node::setRotationX(float degrees) {
  rotationX_ = degrees;
  transformDirty_ = true;
}

void Node::setRotationY(float degrees) {
  rotationY_ = degrees;
  transformDirty_ = true;
}

void Node::setSkewX(float degrees) {
  skewX_ = degrees;
  transformDirty_ = true;
}

void Node::setSkewY(float degrees) {
  skewY_ = degrees;
  transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
  transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
  // Each setter that affects the matrix must set the dirty flag, or this returns a stale one.
  if (!transformDirty_) return transform_;
  // Clockwise rotation in a y-up space: the x axis turns by rotationY, the y axis by rotationX
  // (equal for a plain rotation).
  float rx = degToRad(rotationX_), ry = degToRad(rotationY_);
  float kx = std::tan(degToRad(skewX_)), ky = std::tan(degToRad(skewY_));
  // Columns of rotation: x axis (cos ry, -sin ry), y axis (sin rx, cos rx).
  float r00 = std::cos(ry), r10 = -std::sin(ry), r01 = std::sin(rx), r11 = std::cos(rx);
  // Skew matrix K = [1 kx; ky 1], then scale S = diag(sx, sy): M = R * K * S.
  float m00 = (r00 + r01 * ky) * scaleX_, m10 = (r10 + r11 * ky) * scaleX_;
  float m01 = (r00 * kx + r01) * scaleY_, m11 = (r10 * kx + r11) * scaleY_;
  Vec2 ap = getAnchorPointInPoints();
  // The anchor point sits at the position, unless the node ignores it for placement, in which
  // case the bottom-left corner does (but the node still turns and scales about the anchor).
  Vec2 origin = ignoreAnchor_ ? position_ + ap : position_;
  // The translation is chosen so that the anchor point lands on origin. Take size 100 x 50, anchor
  // (0.5, 0.5), position (200, 100), rotation 90 and scale 2: the columns are (0, -2) and (2, 0),
  // ap is (50, 25), and the translation is (200 - 50, 100 + 100) = (150, 200). The bottom-left
  // corner goes there, and (50, 25) maps back to (200, 100).
  transform_ = {m00,
                m10,
                m01,
                m11,
                origin.x - (m00 * ap.x + m01 * ap.y),
                origin.y - (m10 * ap.x + m11 * ap.y)};
  transformDirty_ = false;
  return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
  return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
  // Starts with this node's own matrix and applies each ancestor's after it, from the nearest up
  // to the root. Only the single steps are cached, so the cost grows with depth.
  AffineTransform t = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_)
    t = p->getNodeToParentTransform().after(t);
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const { return getNodeToParentTransform().apply(getLocalBounds()); }

// Only the node's own content size counts; children reaching outside it do not widen the box.
Rect Node::getLocalBounds() const { return Rect(0, 0, contentSize_.width, contentSize_.height); }

// --- appearance ---------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
  opacity_ = opacity;
  // A parent that does not cascade counts as fully opaque.
  uint8_t parentOpacity =
      parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : uint8_t(255);
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // Integer division rounds down: 128 under a parent at 128 gives 16384 / 255 = 64. 255 leaves the
  // value unchanged.
  displayedOpacity_ = uint8_t(opacity_ * parentOpacity / 255);
  // Without cascading the walk stops here, as the children do not depend on this node's value.
  if (cascadeOpacity_)
    for (Node* c : children_)
      c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(Color3B color) {
  color_ = color;
  Color3B parentColor =
      parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::white();
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(Color3B p) {
  // Each channel is multiplied on its own, so a white parent (255) changes nothing and a black one
  // gives black.
  displayedColor_ = {uint8_t(color_.r * p.r / 255), uint8_t(color_.g * p.g / 255),
                     uint8_t(color_.b * p.b / 255)};
  if (cascadeColor_)
    for (Node* c : children_)
      c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
  cascadeOpacity_ = on;
  // Children keep their computed value, so switching either way must refresh them: with the
  // parent's value when on, with full opacity when off.
  for (Node* c : children_)
    c->updateDisplayedOpacity(on ? displayedOpacity_ : uint8_t(255));
}

void Node::setCascadeColorEnabled(bool on) {
  cascadeColor_ = on;
  for (Node* c : children_)
    c->updateDisplayedColor(on ? displayedColor_ : Color3B::white());
}

// --- hierarchy ----------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
  if (child) addChild(child, localZOrder, child->tag_);
}

// The checks come before any change, so a refused child keeps its tag, order and parent. A child
// must be removed from its old parent before it is added to another.
void Node::addChild(Node* child, int localZOrder, int tag) {
  if (!child) {
    ENG_ASSERT(false, "addChild: child is null");
    return;
  }
  if (child->parent_) {
    ENG_ASSERT(false, "addChild: child already has a parent");
    return;
  }
  if (child == this) {
    ENG_ASSERT(false, "addChild: a node cannot be its own child");
    return;
  }
  child->tag_ = tag;
  insertChild(child, localZOrder);
  // Entered only once it is fully linked, so its onEnter can reach its parent. If this node is not
  // running, the child enters later with it.
  if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
  child->retain();
  child->parent_ = this;
  child->localZOrder_ = z;
  child->orderOfArrival_ = ++gArrival;
  child->transformDirty_ = true;
  children_.push_back(child);
  // Appended now and sorted later, so adding many children costs one sort.
  childrenDirty_ = true;
  // The child may carry values computed under another parent, or under none.
  child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : uint8_t(255));
  child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
}

Node* Node::getChildByTag(int tag) const {
  // Sorted first so that, among children sharing a tag, the one lowest in drawing order is
  // returned. Only direct children are searched.
  const_cast<Node*>(this)->sortAllChildren();
  for (Node* c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

// The child exits and cleans up while it still has its parent, and is released last because that
// may destroy it. Without cleanup its actions and callbacks are only paused, and continue if it is
// added again. The index must be the child's place in children_.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  children_.erase(children_.begin() + long(index));
  child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(child, size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  // Taken from the back, so erasing moves no other child.
  while (!children_.empty())
    detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  // This may drop the last reference, so the caller must not use the node afterwards unless it
  // holds one of its own.
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::setLocalZOrder(int z) {
  if (parent_) {
    // The parent has to know, since it is the parent's child order that becomes stale.
    parent_->reorderChild(this, z);
  } else {
    localZOrder_ = z;
  }
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->parent_ != this) return;
  // Reordering counts as arriving now, so the child goes above siblings of the same z-order.
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = ++gArrival;
  childrenDirty_ = true;
}

void Node::sortAllChildren() {
  if (!childrenDirty_) return;
  // Children A (z 0), B (z -1) and C (z 0), added in that order, end up as B, A, C.
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  childrenDirty_ = false;
}

// --- lifecycle ----------------------------------------------------------------------------------

void Node::onEnter() {
  // Set before the children are walked: a child added from a sibling's onEnter then enters through
  // addChild at once, and the check below keeps any child from entering twice.
  running_ = true;
  Director& d = Director::instance();
  d.getActionManager().resumeTarget(this);
  d.getScheduler().resumeTarget(this);
  sortAllChildren();
  // A child's onEnter may add or remove siblings: walk a retained copy.
  std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
  // A child removed by a sibling's onEnter is still in the copy, but its parent no longer matches
  // and it is skipped.
  for (auto& c : kids)
    if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
  std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
  // Children exit before this node is paused, the reverse of onEnter, where the parent is resumed
  // first.
  for (auto& c : kids)
    if (c->parent_ == this && c->running_) c->onExit();
  Director& d = Director::instance();
  d.getActionManager().pauseTarget(this);
  d.getScheduler().pauseTarget(this);
  running_ = false;
}

// Removes actions and callbacks for good in the whole subtree, where onExit only pauses them. It
// leaves the hierarchy and running_ alone.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  unscheduleUpdate();
  for (Node* c : children_)
    c->cleanup();
}

// --- actions ------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // An action given to a node off stage is added paused, and onEnter resumes it.
  Director::instance().getActionManager().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  Director::instance().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  Director::instance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
  Director::instance().getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return Director::instance().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
  return Director::instance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// --- scheduling ---------------------------------------------------------------------------------

void Node::schedule(Callback fn, const std::string& key, float interval, unsigned times,
                    float delay) {
  Director::instance().getScheduler().schedule(std::move(fn), this, key, interval, times, delay,
                                               !running_);
}

void Node::scheduleOnce(Callback fn, const std::string& key, float delay) {
  schedule(std::move(fn), key, 0.0f, 1, delay);
}

void Node::unschedule(const std::string& key) {
  Director::instance().getScheduler().unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
  Director::instance().getScheduler().unscheduleAllForTarget(this);
  // Reset as well, or a later scheduleUpdate would return early and register nothing.
  updateScheduled_ = false;
}

bool Node::isScheduled(const std::string& key) const {
  return Director::instance().getScheduler().isScheduled(key, this);
}

void Node::scheduleUpdate() {
  if (updateScheduled_) return;
  updateScheduled_ = true;
  Director::instance().getScheduler().scheduleUpdate(this, !running_);
}

void Node::unscheduleUpdate() {
  if (!updateScheduled_) return;
  updateScheduled_ = false;
  Director::instance().getScheduler().unscheduleUpdate(this);
}

// --- drawing ------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  // Hides the children too, since the walk ends here.
  if (!visible_) return;
  AffineTransform world = parentTransform.after(getNodeToParentTransform());
  sortAllChildren();
  size_t i = 0;
  // Children with a negative z-order lie behind the node. With z-orders -2, -1, 0 and 3, the first
  // two are drawn, then the node itself, then the others; the second loop carries on from the same
  // index.
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
    children_[i]->visit(renderer, world, parentFlags);
  draw(renderer, world, parentFlags);
  for (; i < children_.size(); ++i)
    children_[i]->visit(renderer, world, parentFlags);
}

// --- introspection ------------------------------------------------------------------------------

std::string Node::typeName() const {
  // Typeid on the object gives its most derived class, not Node.
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // Falls back to the raw name when demangling fails. The name is copied before the buffer, which
  // the caller owns, is freed; freeing null does nothing.
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  auto colon = name.rfind("::");
  // Keeps what follows the last scope separator, so game::MenuLayer becomes MenuLayer.
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace eng
