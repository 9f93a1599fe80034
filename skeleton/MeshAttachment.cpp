/*
 * Maps a mesh's UVs onto its atlas page and turns its stored vertices into world positions.
 * Placement runs when a region is assigned and fills uvs, while the world positions are computed
 * per pose from the bones and the slot's deform. The free function does the vertex work for any
 * vertex data, and the mesh method passes it the shared geometry.
 */
#include "skeleton/MeshAttachment.h"

#include "skeleton/Atlas.h"
#include "skeleton/Skeleton.h"

namespace skel {

void MeshAttachment::placeInAtlas(const AtlasRegion* region, const AtlasPage* pg) {
  const std::vector<float>& src = geometry->regionUVs;
  uvs.assign(src.size(), 0.f);
  if (!region || !pg || pg->width <= 0 || pg->height <= 0) {
    // Without a usable page the fractions of the original image serve as UVs unchanged, which also
    // avoids dividing by a zero page size.
    uvs = src;
    return;
  }
  // The original image's whole box is placed on the page (extended by the stripped whitespace)
  // and each uv maps into it, turned the way the region was turned.
  float pw = float(pg->width), ph = float(pg->height);
  float rx = float(region->x), ry = float(region->y);
  float w = float(region->width), h = float(region->height);
  float ox = float(region->offsetX), oy = float(region->offsetY);
  float W = float(region->originalWidth), H = float(region->originalHeight);
  for (size_t i = 0; i + 1 < src.size(); i += 2) {
    float s = src[i], t = src[i + 1];
    switch (region->degrees) {
    case 90:
      // A quarter turn swaps the axes: u follows t and spans H, while v follows s and spans W,
      // here reversed by 1 - s.
      uvs[i] = (rx - (H - oy - h)) / pw + t * H / pw;
      uvs[i + 1] = (ry - (W - ox - w)) / ph + (1 - s) * W / ph;
      break;
    case 180:
      uvs[i] = (rx - (W - ox - w)) / pw + (1 - s) * W / pw;
      uvs[i + 1] = (ry - oy) / ph + (1 - t) * H / ph;
      break;
    case 270:
      uvs[i] = (rx - oy) / pw + (1 - t) * H / pw;
      uvs[i + 1] = (ry - ox) / ph + s * W / ph;
      break;
    default:
      // With pw 100, rx 10, ox 2 and W 20, s = 0 gives 0.08 and s = 1 gives 0.28. offsetY counts
      // from the bottom, so H - oy - h is the whitespace stripped from the top.
      uvs[i] = (rx - ox) / pw + s * W / pw;
      uvs[i + 1] = (ry - (H - oy - h)) / ph + t * H / ph;
      break;
    }
  }
}

void MeshAttachment::computeWorldVertices(const Skeleton& skeleton, const Slot& slot,
                                          float* out) const {
  if (!geometry) return;
  skel::computeWorldVertices(geometry->vertexData, skeleton, slot, slot.deform, out);
}

void computeWorldVertices(const VertexData& data, const Skeleton& skeleton, const Slot& slot,
                          const std::vector<float>& deform, float* out) {
  const std::vector<float>& v = data.vertices;
  // A deform of the wrong length is ignored as a whole, which keeps the loops below from reading
  // past its end.
  bool deformed = int(deform.size()) == data.deformLength() && !deform.empty();
  if (!data.weighted()) {
    const Bone& bone = skeleton.bones()[slot.boneIndex()];
    // For unweighted data the deform holds complete positions that replace the stored ones, unlike
    // the offsets used for weighted data.
    const std::vector<float>& src = deformed ? deform : v;
    for (int i = 0; i < data.vertexCount * 2; i += 2) {
      float x = src[i], y = src[i + 1];
      out[i] = bone.a * x + bone.b * y + bone.worldX;
      out[i + 1] = bone.c * x + bone.d * y + bone.worldY;
    }
    return;
  }
  const auto& bones = skeleton.bones();
  size_t b = 0, f = 0; // cursors into data.bones and the influences
  for (int i = 0; i < data.vertexCount; ++i) {
    // Each vertex stores its influence count followed by that many bone indices. A vertex with two
    // influences takes three entries here, six floats from v and four from deform.
    int count = data.bones[b++];
    float wx = 0, wy = 0;
    for (int k = 0; k < count; ++k, ++b, ++f) {
      const Bone& bone = bones[data.bones[b]];
      float x = v[f * 3], y = v[f * 3 + 1], weight = v[f * 3 + 2];
      if (deformed) {
        // The offset belongs to this influence and is in its bone's space, so it is added before
        // the bone's transform.
        x += deform[f * 2];
        y += deform[f * 2 + 1];
      }
      wx += (bone.a * x + bone.b * y + bone.worldX) * weight;
      wy += (bone.c * x + bone.d * y + bone.worldY) * weight;
    }
    out[i * 2] = wx;
    out[i * 2 + 1] = wy;
  }
}

} // namespace skel
