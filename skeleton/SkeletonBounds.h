// The axis-aligned box of a posed skeleton, over the world vertices of every visible region and
// mesh attachment (slots on inactive bones and slots whose alpha is 0 do not count).
#pragma once

namespace skel {

class Skeleton;

struct Bounds {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool empty = true;
  float width() const { return empty ? 0 : maxX - minX; }
  float height() const { return empty ? 0 : maxY - minY; }
};

// In skeleton space (the skeleton's x, y and scale included), after updateWorldTransform.
// Non-finite vertices are skipped; with nothing visible the box is empty.
Bounds computeBounds(const Skeleton& skeleton);

} // namespace skel
