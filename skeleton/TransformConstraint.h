// Copies a share of a target bone's rotation, position, scale and shear onto other bones, in
// world or local space, absolutely or on top of their own pose.
#pragma once

#include "skeleton/SkeletonData.h"

namespace skel {

class Skeleton;

class TransformConstraint {
public:
  explicit TransformConstraint(const TransformConstraintData& data) : data_(&data) {
    setToSetupPose();
  }
  const TransformConstraintData& data() const { return *data_; }
  void setToSetupPose();
  // Rewrites the world transforms (and applied poses) of the constrained bones.
  void apply(Skeleton& skeleton) const;

  // Current mixes, 0..1 (timelines change them).
  float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
  bool active = true;

private:
  void applyWorld(Skeleton& sk, bool relative) const;
  void applyLocal(Skeleton& sk, bool relative) const;
  const TransformConstraintData* data_;
};

} // namespace skel
