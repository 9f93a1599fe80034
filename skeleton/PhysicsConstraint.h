// A damped spring on one bone, stepped at a fixed rate from the skeleton's clock: the bone lags
// behind its animated movement (position, rotation, shear, scale) and swings back.
#pragma once

#include "skeleton/SkeletonData.h"

namespace skel {

class Bone;
class Skeleton;

// What a world update does with physics constraints.
enum class Physics : uint8_t {
  None,   // leave them out: bones keep their unconstrained pose, the simulation is untouched
  Reset,  // restart the simulation at the current pose, then as Update
  Update, // consume the time since the last update, step, write the result
  Pose    // write the stored result again without stepping
};

class PhysicsConstraint {
public:
  explicit PhysicsConstraint(const PhysicsConstraintData& data) : data_(&data) { setToSetupPose(); }
  const PhysicsConstraintData& data() const { return *data_; }
  // Parameters back to their file values; the simulation state is kept.
  void setToSetupPose();
  // Clears the simulation; the next update takes the bone's pose as rest.
  void reset(const Skeleton& skeleton);
  void apply(Skeleton& skeleton, Physics mode);
  // The next update reacts as if the bone had moved a further (x, y) in skeleton space.
  void translate(float x, float y);
  // Likewise for a turn by `degrees` about (x, y).
  void rotate(float x, float y, float degrees);

  float inertia = 1, strength = 100, damping = 1, massInverse = 1, wind = 0, gravity = 0, mix = 1;
  bool active = true;

private:
  // One update: takes the time since the last one and steps the springs at the fixed rate.
  void step(const Skeleton& skeleton, Bone& bone);
  // The position spring; moves the bone. Returns the time left after the steps.
  float stepTranslation(const Skeleton& skeleton, Bone& bone, float qx, float qy, float& damp,
                        float& massStep);
  // The rotation and scale springs. Returns the time left after the steps.
  float stepRotationScale(const Skeleton& skeleton, const Bone& bone, float qx, float qy,
                          float& damp, float& massStep);
  // Writes the springs' offsets into the bone's world transform.
  void writePose(const Skeleton& skeleton, Bone& bone, Physics mode);

  const PhysicsConstraintData* data_;
  bool resetPending_ = true;
  float ux_ = 0, uy_ = 0, cx_ = 0, cy_ = 0, tx_ = 0, ty_ = 0;
  float xOffset_ = 0, xVelocity_ = 0, yOffset_ = 0, yVelocity_ = 0;
  float rotateOffset_ = 0, rotateVelocity_ = 0, scaleOffset_ = 0, scaleVelocity_ = 0;
  float remaining_ = 0, lastTime_ = 0;
};

} // namespace skel
