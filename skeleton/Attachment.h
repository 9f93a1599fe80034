// Attachments: what a slot shows. Regions and meshes are drawn; bounding boxes are hit shapes;
// paths guide path constraints; a clipping polygon masks the slots drawn after it.
//
// Attachments are immutable once loaded and owned by their SkeletonData. World vertices are
// computed against a Skeleton's pose (RegionAttachment.h, MeshAttachment.h).
#pragma once

#include <string>
#include <vector>

namespace skel {

enum class AttachmentType { Region, Mesh, BoundingBox, Path, Clipping };

// Straight-alpha colour, channels 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color&) const = default;
};

class Attachment {
public:
  Attachment(AttachmentType type, std::string name) : type_(type), name_(std::move(name)) {}
  virtual ~Attachment() = default;
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  AttachmentType type() const { return type_; }
  const std::string& name() const { return name_; }

  Color color;
  // Atlas page holding the image, -1 when there is none (bounding boxes, no atlas).
  int page = -1;

private:
  AttachmentType type_;
  std::string name_;
};

// Vertices in the encoding shared by meshes and bounding boxes: either `bones` is empty and
// `vertices` holds x, y pairs in the slot bone's space, or `bones` holds per vertex a count m
// followed by m bone indices and `vertices` holds (x, y, weight) per influence.
struct VertexData {
  std::vector<int> bones;
  std::vector<float> vertices;
  int vertexCount = 0;
  bool weighted() const { return !bones.empty(); }
  // Floats a deform key holds for this data: 2 per vertex, or 2 per influence when weighted.
  int deformLength() const;
};

class BoundingBoxAttachment : public Attachment {
public:
  explicit BoundingBoxAttachment(std::string name)
      : Attachment(AttachmentType::BoundingBox, std::move(name)) {}
  VertexData vertexData;
};

// A chain of cubic Bezier curves: three vertices per point (in-handle, anchor, out-handle).
class PathAttachment : public Attachment {
public:
  explicit PathAttachment(std::string name) : Attachment(AttachmentType::Path, std::move(name)) {}
  VertexData vertexData;
  std::vector<float> lengths; // setup length at the end of each curve, cumulative
  bool closed = false, constantSpeed = true;
};

// A polygon that clips what is drawn from the slot after its own up to `endSlot` (inclusive;
// -1 = to the end of the draw order).
class ClippingAttachment : public Attachment {
public:
  explicit ClippingAttachment(std::string name)
      : Attachment(AttachmentType::Clipping, std::move(name)) {}
  VertexData vertexData;
  int endSlot = -1;
};

} // namespace skel
