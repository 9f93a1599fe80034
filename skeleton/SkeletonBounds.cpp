/*
 * Walks the draw order and grows one box around the world vertices of region and mesh attachments,
 * reusing a single vertex buffer from slot to slot. A slot without an attachment or on an inactive
 * bone is passed over before vertices are computed.
 */
#include "skeleton/SkeletonBounds.h"

#include "skeleton/MeshAttachment.h"
#include "skeleton/RegionAttachment.h"
#include "skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace skel {

Bounds computeBounds(const Skeleton& sk, BoundsRule rule) {
  Bounds box;
  std::vector<float> v;
  for (int slotIndex : sk.drawOrder()) {
    const Slot& slot = sk.slots()[size_t(slotIndex)];
    const Attachment* a = slot.attachment();
    if (!a || !sk.bones()[size_t(slot.boneIndex())].active) continue;
    // Hidden slots (alpha 0) are not part of what the player sees or can touch.
    if (rule == BoundsRule::Visible && !(slot.color.a > 0)) continue;
    if (a->type() == AttachmentType::Region) {
      v.resize(8);
      static_cast<const RegionAttachment*>(a)->computeWorldVertices(
          sk.bones()[size_t(slot.boneIndex())], v.data());
    } else if (a->type() == AttachmentType::Mesh) {
      auto* m = static_cast<const MeshAttachment*>(a);
      // Resizing to exactly two floats per vertex leaves nothing from a larger earlier attachment
      // for the loop below.
      v.resize(size_t(m->vertexCount()) * 2);
      m->computeWorldVertices(sk, slot, v.data());
    } else {
      continue;
    }
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
      float x = v[i], y = v[i + 1];
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      if (box.empty) {
        // The first finite vertex replaces the zero defaults; otherwise a box far from the origin
        // would stretch to include (0, 0).
        box = {x, y, x, y, false};
        continue;
      }
      box.minX = std::min(box.minX, x), box.maxX = std::max(box.maxX, x);
      box.minY = std::min(box.minY, y), box.maxY = std::max(box.maxY, y);
    }
  }
  return box;
}

} // namespace skel
