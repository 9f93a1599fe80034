// A textured triangle mesh, weighted to several bones or placed in its slot bone's space.
// A linked mesh shares its parent's geometry and has its own region (and so its own UVs).
#pragma once

#include "skeleton/Attachment.h"

#include <cstdint>
#include <memory>

namespace skel {

class Skeleton;
class Slot;
struct AtlasRegion;
struct AtlasPage;

// Geometry shared between a mesh and the linked meshes made from it.
struct MeshGeometry {
  VertexData vertexData;
  std::vector<float> regionUVs; // fractions of the original image, v down; 2 per vertex
  std::vector<uint16_t> triangles;
  int hull = 0;
};

class MeshAttachment : public Attachment {
public:
  explicit MeshAttachment(std::string name) : Attachment(AttachmentType::Mesh, std::move(name)) {}

  std::shared_ptr<const MeshGeometry> geometry;
  std::vector<float> uvs; // page UVs, 2 per vertex (placeInAtlas)
  std::string path;
  float width = 0, height = 0;
  // Deform keys of this attachment drive the slot; a linked mesh that inherits its parent's
  // deform points here at the parent, every other mesh at itself.
  const MeshAttachment* deformSource = this;

  int vertexCount() const { return geometry ? geometry->vertexData.vertexCount : 0; }
  void placeInAtlas(const AtlasRegion* region, const AtlasPage* page);
  // World positions (x, y pairs, 2 per vertex) in `out`, with the slot's deform applied when
  // its length matches.
  void computeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* out) const;
};

// World positions of any vertex data (meshes, bounding boxes); `deform` may be empty.
void computeWorldVertices(const VertexData& data, const Skeleton& skeleton, const Slot& slot,
                          const std::vector<float>& deform, float* out);

} // namespace skel
