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
  const Atlas* atlas = sk.data().atlas.get();
  static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
  for (int slotIndex : sk.drawOrder()) {
    const Slot& slot = sk.slots()[size_t(slotIndex)];
    const Attachment* a = slot.attachment();
    if (!a || !sk.bones()[size_t(slot.boneIndex())].active) continue;
    Color c = sk.color * slot.color * a->color;
    if (!(c.a > 0)) continue;
    DrawItem item;
    item.slot = slotIndex;
    item.page = a->page;
    item.blend = slot.data().blend;
    item.pma = atlas && a->page >= 0 && atlas->pages()[size_t(a->page)].pma;
    if (item.pma) c = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    item.firstVertex = uint32_t(vertices.size());
    item.firstIndex = uint32_t(indices.size());
    const float* uvs = nullptr;
    int count = 0;
    if (a->type() == AttachmentType::Region) {
      auto* r = static_cast<const RegionAttachment*>(a);
      scratch_.resize(8);
      r->computeWorldVertices(sk.bones()[size_t(slot.boneIndex())], scratch_.data());
      uvs = r->uvs;
      count = 4;
      indices.insert(indices.end(), kQuad, kQuad + 6);
    } else if (a->type() == AttachmentType::Mesh) {
      auto* m = static_cast<const MeshAttachment*>(a);
      count = m->vertexCount();
      scratch_.resize(size_t(count) * 2);
      m->computeWorldVertices(sk, slot, scratch_.data());
      uvs = m->uvs.data();
      indices.insert(indices.end(), m->geometry->triangles.begin(), m->geometry->triangles.end());
    } else {
      continue;
    }
    for (int i = 0; i < count; ++i)
      vertices.push_back(
          {scratch_[size_t(i) * 2], scratch_[size_t(i) * 2 + 1], uvs[i * 2], uvs[i * 2 + 1], c});
    item.vertexCount = uint32_t(count);
    item.indexCount = uint32_t(indices.size()) - item.firstIndex;
    items.push_back(item);
  }
}

} // namespace skel
