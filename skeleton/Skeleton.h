// One pose on shared SkeletonData: bones, slots, draw order, IK constraints, world transforms.
//
// Many Skeletons can share one SkeletonData; each keeps its own pose and is changed only by its
// owner (the animation state, the game). Not thread-safe; cheap to create.
#pragma once

#include "skeleton/Bone.h"
#include "skeleton/IkConstraint.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/Slot.h"

#include <memory>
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
  // Bones in order (parents first), then IK constraints by order, each followed by the bones
  // below the ones it moved.
  void updateWorldTransform();

  // Placement of the skeleton in its node: position and scale of the root's parent space.
  float x = 0, y = 0, scaleX = 1, scaleY = 1;
  Color color;

private:
  void updateActive();

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  std::vector<IkConstraint> ik_;
  // Per IK constraint: bones below its constrained bones, to recompute after it applies.
  std::vector<std::vector<int>> ikDescendants_;
  const Skin* skin_ = nullptr;
};

} // namespace skel
