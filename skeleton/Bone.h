// One bone of a posed skeleton: its local pose (what animations write), the applied pose (the
// local pose after constraints) and its world transform.
#pragma once

#include "skeleton/SkeletonData.h"

namespace skel {

class Bone {
public:
  explicit Bone(const BoneData& data) : data_(&data) { setToSetupPose(); }

  const BoneData& data() const { return *data_; }
  int parent() const { return data_->parent; }
  void setToSetupPose();

  // World transform from the applied pose. `parent` is null for the root; (sx, sy, ox, oy) is
  // the skeleton's own scale and position.
  void updateWorldTransform(const Bone* parent, float sx, float sy, float ox, float oy);
  // Sets the applied pose, then updates the world transform from it (constraints use this).
  void updateWorldTransformWith(const Bone* parent, float sx, float sy, float ox, float oy, float x,
                                float y, float rotation, float scaleX, float scaleY, float shearX,
                                float shearY);
  // Copies the local pose into the applied pose.
  void resetApplied();
  // Recomputes the applied pose from the world transform, after a constraint edited the world
  // transform directly, so bones computed later from it keep the effect. (ox, oy) is the
  // skeleton's position; `worldSpaceOnlyTranslation`: an only-translation bone decomposes its
  // own world matrix rather than the parent-relative one.
  void updateAppliedTransform(const Bone* parent, float ox, float oy,
                              bool worldSpaceOnlyTranslation);
  // Turns both world axes by `degrees` about the bone's origin.
  void rotateWorld(float degrees);
  // The same by the turn's cosine and sine.
  void rotateWorld(float cos, float sin);

  // Local pose, written by animations and the game.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // Applied pose.
  float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
  // World transform: columns (a, c) and (b, d) are the bone's x and y axes.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
  bool active = true;

  float worldRotationX() const;
  float worldScaleX() const;
  float worldScaleY() const;

private:
  const BoneData* data_;
};

} // namespace skel
