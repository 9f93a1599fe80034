// A textured quad placed in its slot bone's space.
#pragma once

#include "skeleton/Attachment.h"

namespace skel {

class Bone;
struct AtlasRegion;
struct AtlasPage;

class RegionAttachment : public Attachment {
public:
  explicit RegionAttachment(std::string name)
      : Attachment(AttachmentType::Region, std::move(name)) {}

  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  std::string path;

  // Bone-space corners v0..v3 (bottom-left, top-left, top-right, bottom-right) as x, y pairs,
  // and their UVs; filled by placeInAtlas (or as a full, unstripped image when there is none).
  float offsets[8] = {};
  float uvs[8] = {};

  // Computes offsets and UVs from the attachment fields and its atlas region (null: no atlas).
  void placeInAtlas(const AtlasRegion* region, const AtlasPage* page);
  // The four world corners, as x, y pairs, through the slot bone's world transform.
  void computeWorldVertices(const Bone& bone, float out[8]) const;
};

} // namespace skel
