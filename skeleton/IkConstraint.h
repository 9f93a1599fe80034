// Inverse kinematics on one or two bones: turns them so the last one points at (or, for two
// bones, its tip reaches) a target bone, blended with the animated pose by `mix`.
#pragma once

#include "skeleton/SkeletonData.h"

namespace skel {

class Skeleton;

class IkConstraint {
public:
  explicit IkConstraint(const IkConstraintData& data) : data_(&data) { setToSetupPose(); }
  const IkConstraintData& data() const { return *data_; }
  void setToSetupPose();
  // Rewrites the applied pose and world transforms of the constrained bones.
  void apply(Skeleton& skeleton) const;

  float mix = 1, softness = 0;
  int bendDirection = 1;
  bool compress = false, stretch = false;
  bool active = true;

private:
  const IkConstraintData* data_;
};

} // namespace skel
