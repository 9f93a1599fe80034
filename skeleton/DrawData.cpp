/*
 * Flattens a posed skeleton into vertex, index and item arrays in one walk over its draw order. A
 * slot either starts the clipper or has its attachment's world positions computed into a scratch
 * buffer, cut if a clip is active, then appended under one item. The clip state carries over from
 * slot to slot, so the walk has to follow draw order.
 */
#include "skeleton/DrawData.h"

#include "skeleton/Atlas.h"
#include "skeleton/MeshAttachment.h"
#include "skeleton/RegionAttachment.h"
#include "skeleton/Skeleton.h"

namespace skel {

void DrawData::clear() {
  vertices.clear();
  indices.clear();
  items.clear();
}

void DrawData::build(const Skeleton& sk) {
  clear();
  clipper_.stop();
  const Atlas* atlas = sk.data().atlas.get();
  static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
  auto drawSlot = [&](int slotIndex) {
    const Slot& slot = sk.slots()[size_t(slotIndex)];
    const Attachment* a = slot.attachment();
    if (!a || !sk.bones()[size_t(slot.boneIndex())].active) return;
    if (a->type() == AttachmentType::Clipping) {
      clipper_.start(sk, slot, *static_cast<const ClippingAttachment*>(a));
      return;
    }
    Color c = sk.color * slot.color * a->color;
    // Written as a negated test so that a NaN alpha is skipped too.
    if (!(c.a > 0)) return;
    DrawItem item;
    item.slot = slotIndex;
    item.page = a->page;
    item.blend = slot.data().blend;
    item.pma = atlas && a->page >= 0 && atlas->pages()[size_t(a->page)].pma;
    // Premultiplies once here: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
    if (item.pma) c = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    item.firstVertex = uint32_t(vertices.size());
    item.firstIndex = uint32_t(indices.size());
    const float* uvs = nullptr;
    const uint16_t* tris = nullptr;
    size_t triCount = 0;
    int count = 0;
    if (a->type() == AttachmentType::Region) {
      auto* r = static_cast<const RegionAttachment*>(a);
      scratch_.resize(8);
      r->computeWorldVertices(sk.bones()[size_t(slot.boneIndex())], scratch_.data());
      uvs = r->uvs;
      count = 4;
      tris = kQuad;
      triCount = 6;
    } else if (a->type() == AttachmentType::Mesh) {
      auto* m = static_cast<const MeshAttachment*>(a);
      count = m->vertexCount();
      scratch_.resize(size_t(count) * 2);
      m->computeWorldVertices(sk, slot, scratch_.data());
      uvs = m->uvs.data();
      tris = m->geometry->triangles.data();
      triCount = m->geometry->triangles.size();
    } else {
      return;
    }
    const float* xy = scratch_.data();
    if (clipper_.active()) {
      clipper_.clip(xy, uvs, tris, triCount, clippedXY_, clippedUV_, clippedIndices_);
      // Clipping can change the vertex count, so positions, UVs, indices and both counts switch to
      // the clipped buffers together.
      xy = clippedXY_.data();
      uvs = clippedUV_.data();
      count = int(clippedXY_.size() / 2);
      tris = clippedIndices_.data();
      triCount = clippedIndices_.size();
      if (triCount == 0) return; // wholly clipped away
    }
    // Indices are copied without adding firstVertex, so a renderer must apply that offset itself,
    // and the 16-bit range limits one item rather than the whole skeleton.
    indices.insert(indices.end(), tris, tris + triCount);
    for (int i = 0; i < count; ++i)
      vertices.push_back({xy[size_t(i) * 2], xy[size_t(i) * 2 + 1], uvs[i * 2], uvs[i * 2 + 1], c});
    item.vertexCount = uint32_t(count);
    item.indexCount = uint32_t(indices.size()) - item.firstIndex;
    items.push_back(item);
  };
  for (int slotIndex : sk.drawOrder()) {
    drawSlot(slotIndex);
    // Runs outside drawSlot because that returns early for hidden or empty slots, and such a slot
    // can still be the clip's end.
    clipper_.endAfter(slotIndex);
  }
  clipper_.stop();
}

} // namespace skel
