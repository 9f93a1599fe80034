// One pose on shared SkeletonData: bones, slots, draw order, constraints, world transforms.
//
// Many Skeletons can share one SkeletonData; each keeps its own pose and is changed only by its
// owner (the animation state, the game). Not thread-safe; cheap to create.
#pragma once

#include "skeleton/Bone.h"
#include "skeleton/IkConstraint.h"
#include "skeleton/PathConstraint.h"
#include "skeleton/PhysicsConstraint.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/Slot.h"
#include "skeleton/TransformConstraint.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace skel {

class Skeleton {
public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }

  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  // Draw position -> slot index, drawn first to last.
  std::vector<int>& drawOrder() { return drawOrder_; }
  const std::vector<int>& drawOrder() const { return drawOrder_; }
  std::vector<IkConstraint>& ikConstraints() { return ik_; }
  std::vector<TransformConstraint>& transformConstraints() { return transform_; }
  std::vector<PathConstraint>& pathConstraints() { return path_; }
  std::vector<PhysicsConstraint>& physicsConstraints() { return physics_; }
  const std::vector<IkConstraint>& ikConstraints() const { return ik_; }
  const std::vector<TransformConstraint>& transformConstraints() const { return transform_; }
  const std::vector<PathConstraint>& pathConstraints() const { return path_; }
  const std::vector<PhysicsConstraint>& physicsConstraints() const { return physics_; }

  Bone* findBone(std::string_view name);
  Slot* findSlot(std::string_view name);

  // Current skin (null = default skin only). False when no skin has that name.
  bool setSkin(std::string_view name);
  const Skin* skin() const { return skin_; }
  // The current skin's attachment for the slot, else the default skin's; null if neither has it.
  const Attachment* attachmentFor(int slot, std::string_view key) const;

  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  // Bones and constraints in update order: constraints by their `order`, each after the bones
  // it reads and before the bones below the ones it moves. Physics constraints follow `physics`
  // (by default they are left out, so a pose does not depend on earlier frames).
  void updateWorldTransform(Physics physics = Physics::None);

  // The update order as names (bones, then constraints by their names), space separated: for
  // tools and tests.
  std::string updateOrder() const;

  // Advances the skeleton's clock, which physics constraints step by.
  void update(float dt);
  // Physics reacts as if every constrained bone had moved a further (x, y), or turned by
  // `degrees` about (x, y): pass on movement of whatever holds the skeleton.
  void physicsTranslate(float x, float y);
  void physicsRotate(float x, float y, float degrees);

  // Placement of the skeleton in its node: position and scale of the root's parent space.
  float x = 0, y = 0, scaleX = 1, scaleY = 1;
  Color color;
  float time = 0; // seconds, moved by update()

private:
  void updateActive();
  void updateCache();

  struct UpdateItem {
    enum Kind : uint8_t { Bone, Ik, Transform, Path, Physics } kind;
    int index;
  };
  class CacheBuilder; // fills updateCache_ (Skeleton.cpp)

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  std::vector<IkConstraint> ik_;
  std::vector<TransformConstraint> transform_;
  std::vector<PathConstraint> path_;
  std::vector<PhysicsConstraint> physics_;
  std::vector<std::vector<int>> children_; // per bone
  std::vector<UpdateItem> updateCache_;
  bool bonesOnly_ = true; // no active constraint: the cache is the active bones in order
  const Skin* skin_ = nullptr;
};

} // namespace skel
