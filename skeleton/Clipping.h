// Clips triangles against a clipping attachment's polygon while draw data is built.
//
// The polygon (concave allowed) is cut into triangles once per start; every triangle drawn
// while the clip is active is cut against each of them, so dense meshes under a clip cost CPU
// time per triangle. Output triangles carry UVs interpolated in their source triangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace skel {

class Skeleton;
class Slot;
class ClippingAttachment;

class Clipper {
public:
  // Starts clipping with the attachment shown by `slot` (ignored while a clip is active or
  // when the polygon has fewer than three vertices).
  void start(const Skeleton& skeleton, const Slot& slot, const ClippingAttachment& clip);
  // Called after each slot is drawn: stops when that slot is where the clip ends.
  void endAfter(int slotIndex);
  void stop();
  bool active() const { return active_; }

  // Clips the triangles (`indices` into `xy` and `uv`, 2 floats per vertex), writing new
  // vertices and indices (counted from 0) to the outputs, which are cleared first.
  void clip(const float* xy, const float* uv, const uint16_t* indices, size_t indexCount,
            std::vector<float>& outXY, std::vector<float>& outUV,
            std::vector<uint16_t>& outIndices);

  // The convex parts of the current polygon, clockwise, x, y pairs (tests use them).
  const std::vector<std::vector<float>>& parts() const { return parts_; }

private:
  bool active_ = false;
  int endSlot_ = -1;
  std::vector<float> polygon_;
  std::vector<std::vector<float>> parts_;
  std::vector<float> bufA_, bufB_;
};

// Cuts a simple clockwise polygon (x, y pairs) into triangles by ear clipping; appends index
// triples to `out`.
void triangulate(const std::vector<float>& polygon, std::vector<int>& out);

} // namespace skel
