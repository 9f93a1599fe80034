// The axis-aligned box of a posed skeleton, over the world vertices of every visible region and
// mesh attachment (slots on inactive bones and, by default, slots whose alpha is 0 do not count:
// what cannot be seen should not be tappable). Clipping does not shrink the box.
#pragma once

namespace skel {

class Skeleton;

struct Bounds {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool empty = true;
  float width() const { return empty ? 0 : maxX - minX; }
  float height() const { return empty ? 0 : maxY - minY; }
};

// Which slots count: Visible leaves out slots whose colour alpha is 0; All counts every slot that
// shows a region or mesh on an active bone, whatever its colour.
enum class BoundsRule { Visible, All };

// In skeleton space (the skeleton's x, y and scale included), after updateWorldTransform.
// Non-finite vertices are skipped; with nothing visible the box is empty.
Bounds computeBounds(const Skeleton& skeleton, BoundsRule rule = BoundsRule::Visible);

} // namespace skel
