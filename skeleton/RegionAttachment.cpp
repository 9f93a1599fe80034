/*
 * Turns a region attachment's size, placement and atlas entry into four bone-space corners with
 * matching UVs, then maps those corners to world space for a given bone. The corners are cached,
 * so placeInAtlas has to run again after a change to the fields it reads, while
 * computeWorldVertices can run for each pose.
 */
#include "skeleton/RegionAttachment.h"

#include "skeleton/Atlas.h"
#include "skeleton/Bone.h"

#include <cmath>
#include <numbers>

namespace skel {

void RegionAttachment::placeInAtlas(const AtlasRegion* region, const AtlasPage* pg) {
  float left = -width / 2, bottom = -height / 2, right = width / 2, top = height / 2;
  if (region && region->originalWidth > 0 && region->originalHeight > 0) {
    // Sizes work by ratio: the atlas may be packed at another scale than the skeleton.
    float kx = width / float(region->originalWidth), ky = height / float(region->originalHeight);
    // Trimmed borders shrink the quad. Width 50 for an original width of 100 halves the atlas
    // sizes, so offset 10 and packed width 60 give left -20 and right 10.
    left = -width / 2 + float(region->offsetX) * kx;
    right = left + float(region->width) * kx;
    bottom = -height / 2 + float(region->offsetY) * ky;
    top = bottom + float(region->height) * ky;
  }
  float rad = rotation * std::numbers::pi_v<float> / 180.f;
  float c = std::cos(rad), s = std::sin(rad);
  const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
  for (int i = 0; i < 4; ++i) {
    // Scale comes first, then rotation, then the shift, so x and y are not affected by the
    // attachment's own scale or rotation.
    float px = corners[i * 2] * scaleX, py = corners[i * 2 + 1] * scaleY;
    offsets[i * 2] = px * c - py * s + x;
    offsets[i * 2 + 1] = px * s + py * c + y;
  }

  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool turned = false;
  if (region && pg && pg->width > 0 && pg->height > 0) {
    // A turned region takes its height across the page and its width down it: 60 by 20 covers 20
    // by 60.
    turned = region->degrees == 90;
    float w = float(turned ? region->height : region->width);
    float h = float(turned ? region->width : region->height);
    u0 = float(region->x) / float(pg->width);
    v0 = float(region->y) / float(pg->height);
    u1 = (float(region->x) + w) / float(pg->width);
    v1 = (float(region->y) + h) / float(pg->height);
  }
  // V grows down the page, so the bottom corners take v1.
  const float plain[8] = {u0, v1, u0, v0, u1, v0, u1, v1};
  // Stored turned 90 degrees counter-clockwise: the image's top edge runs up the left side.
  const float rotated[8] = {u1, v1, u0, v1, u0, v0, u1, v0};
  for (int i = 0; i < 8; ++i)
    uvs[i] = turned ? rotated[i] : plain[i];
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float out[8]) const {
  for (int i = 0; i < 8; i += 2) {
    float ox = offsets[i], oy = offsets[i + 1];
    out[i] = bone.a * ox + bone.b * oy + bone.worldX;
    out[i + 1] = bone.c * ox + bone.d * oy + bone.worldY;
  }
}

} // namespace skel
