// Places a chain of bones along the path attachment of a target slot: positions by arc length
// (or by curve parameter), spacing between bones, and rotation along the path.
#pragma once

#include "skeleton/SkeletonData.h"

#include <cstdint>
#include <vector>

namespace skel {

class Skeleton;
class PathAttachment;

class PathConstraint {
public:
  explicit PathConstraint(const PathConstraintData& data) : data_(&data) { setToSetupPose(); }
  const PathConstraintData& data() const { return *data_; }
  void setToSetupPose();
  // Moves and turns the constrained bones; does nothing while the slot shows no path.
  void apply(Skeleton& skeleton);

  float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
  bool active = true;

private:
  bool computePositions(const Skeleton& sk, const PathAttachment& path, int count);
  void measure(int curveCount);
  const float* chords(int curve);

  const PathConstraintData* data_;
  // Per-frame work buffers, kept to avoid allocating once warm.
  std::vector<float> spaces_, lengths_, positions_, scratch_;
  // The path's world vertices (with the first point's in-handle and anchor repeated at the end,
  // so every curve is eight consecutive floats), and what was measured on them: the cumulative
  // length at the end of each curve, and per curve the cumulative lengths of its ten chords,
  // filled when a position first falls on it. Kept while the path does not move (its world
  // vertices are the same as last frame's).
  std::vector<float> world_, curves_, chords_;
  std::vector<uint8_t> chordsReady_;
};

} // namespace skel
