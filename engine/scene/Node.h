// The scene graph: nodes with a 2D transform, children sorted by z-order, actions, scheduled
// callbacks and input listeners that live and die with them.
//
// Depends on engine/core. Ownership: a parent retains its children; `create()` returns an
// autoreleased node. Transform order: translate(position) * rotate (clockwise) * skew * scale *
// translate(-anchor in points). A node's bounding box is its content rectangle through that
// transform, in the parent's space. Engine thread only.
#pragma once

#include "engine/core/Forever.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Action;
class Renderer;
class DumpFields;

class Node : public Ref {
public:
  // Prefer create(): it initialises the node and hands it to the release pool.
  Node();
  static Node* create();
  // Initialises the node; subclasses call the base first. False means the node is unusable.
  virtual bool init();
  ~Node() override;

  // --- transform --------------------------------------------------------------------------------
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(x, position_.y); }
  void setPositionY(float y) { setPosition(position_.x, y); }
  // Normalised: (0, 0) bottom-left, (1, 1) top-right of the content size.
  virtual void setAnchorPoint(Vec2 anchor);
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const;
  virtual void setContentSize(Size size);
  Size getContentSize() const { return contentSize_; }
  void setScale(float s);
  void setScale(float sx, float sy);
  void setScaleX(float sx);
  void setScaleY(float sy);
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise. setRotation sets both axis rotations.
  void setRotation(float degrees);
  float getRotation() const { return rotationX_; }
  void setRotationX(float degrees);
  void setRotationY(float degrees);
  float getRotationX() const { return rotationX_; }
  float getRotationY() const { return rotationY_; }
  void setSkewX(float degrees);
  void setSkewY(float degrees);
  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }
  // Layers and scenes place their bottom-left corner at the position but still scale and rotate
  // about their anchor point.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  // --- appearance -------------------------------------------------------------------------------
  void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return opacity_; }
  // The opacity the node draws with: its own, times its parent's when cascading is on.
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void setColor(Color3B color);
  Color3B getColor() const { return color_; }
  Color3B getDisplayedColor() const { return displayedColor_; }
  // Off by default: a parent's opacity and colour do not change its children.
  void setCascadeOpacityEnabled(bool on);
  void setCascadeColorEnabled(bool on);

  // --- hierarchy --------------------------------------------------------------------------------
  void addChild(Node* child);
  void addChild(Node* child, int localZOrder);
  void addChild(Node* child, int localZOrder, int tag);
  // First child with the tag (in drawing order), or null.
  Node* getChildByTag(int tag) const;
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // Removal with clean-up stops the child's actions and scheduled callbacks for good; its
  // listeners are not asked while it is off stage and go with the node.
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  void reorderChild(Node* child, int localZOrder);
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  // Children in drawing order: by z-order, equal z-orders in the order they were added.
  void sortAllChildren();
  // Always 0: the engine draws in tree order. Kept for render commands that ask.
  float getGlobalZOrder() const { return 0.0f; }

  // --- geometry ---------------------------------------------------------------------------------
  const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  // The content rectangle through the node-to-parent transform, axis aligned, in parent space.
  virtual Rect getBoundingBox() const;
  // What the bounding boxes enclose, in the node's own space: its content rect (0, 0, size) by
  // default; a node whose drawing is not its content size (a skeleton's pose) says so here.
  virtual Rect getLocalBounds() const;

  // --- lifecycle --------------------------------------------------------------------------------
  // Called when the node joins / leaves a running scene; overrides call the base.
  virtual void onEnter();
  virtual void onExit();
  // Stops actions and scheduled callbacks of this node and its children, for good.
  virtual void cleanup();
  bool isRunning() const { return running_; }

  // --- actions ----------------------------------------------------------------------------------
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  // Actions started on this node and not finished (the game's "busy" test).
  size_t getNumberOfRunningActions() const;

  // --- scheduling -------------------------------------------------------------------------------
  using Callback = std::function<void(float dt)>;
  // Calls `fn` `times` times in all (kRepeatForever: endlessly), the first after `delay` seconds,
  // then every `interval` seconds (0: every frame). Scheduling a key again replaces it.
  static constexpr unsigned kRepeatForever = kForever;
  void schedule(Callback fn, const std::string& key, float interval = 0.0f,
                unsigned times = kRepeatForever, float delay = 0.0f);
  void scheduleOnce(Callback fn, const std::string& key, float delay);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;
  // Calls update(dt) every frame, before the scheduled callbacks and the actions.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) {}

  // --- drawing ----------------------------------------------------------------------------------
  // Draws children with negative z, then the node itself, then the rest.
  virtual void visit(Renderer& renderer, const AffineTransform& parentTransform,
                     uint32_t parentFlags);
  // Queues this node's own drawing; `transform` maps node space to the world (design points).
  virtual void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {}

  // --- introspection ----------------------------------------------------------------------------
  // The class name without namespace ("Sprite", "MainScreen").
  std::string typeName() const;
  // Extra fields of the scene dump (image, text, enabled, ...); overrides call the base.
  virtual void dumpFields(DumpFields& out) const {}

protected:
  // Sets the displayed opacity and colour from the parent and passes them down.
  void updateDisplayedOpacity(uint8_t parentOpacity);
  void updateDisplayedColor(Color3B parentColor);
  void markTransformDirty() { transformDirty_ = true; }

private:
  void insertChild(Node* child, int z);
  void detachChild(Node* child, size_t index, bool cleanup);

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotationX_ = 0, rotationY_ = 0;
  float skewX_ = 0, skewY_ = 0;
  bool ignoreAnchor_ = false;
  mutable AffineTransform transform_;
  mutable bool transformDirty_ = true;

  bool visible_ = true;
  uint8_t opacity_ = 255, displayedOpacity_ = 255;
  Color3B color_, displayedColor_;
  bool cascadeOpacity_ = false, cascadeColor_ = false;

  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  bool childrenDirty_ = false;
  int localZOrder_ = 0;
  uint64_t orderOfArrival_ = 0;
  int tag_ = -1;
  std::string name_;
  bool running_ = false;
  bool updateScheduled_ = false;
};

} // namespace eng
