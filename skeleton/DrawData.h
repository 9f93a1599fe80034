// What a renderer needs to draw a posed skeleton: world vertices, UVs, colours and indices,
// grouped into items per slot with their atlas page and blend mode, in draw order.
//
// Visible means: bone active, attachment a region or mesh, final alpha above 0. A clipping
// attachment clips the triangles of the slots after it up to its end slot. Reusing one
// DrawData across frames keeps its buffers, so building allocates nothing once warm.
#pragma once

#include "skeleton/Clipping.h"
#include "skeleton/SkeletonData.h"

#include <cstdint>
#include <vector>

namespace skel {

class Skeleton;

struct DrawVertex {
  float x, y;  // skeleton space
  float u, v;  // v = 0 at the top row of the page image
  Color color; // skeleton x slot x attachment colour; r, g, b premultiplied on pma pages
};

struct DrawItem {
  int slot = 0;
  int page = -1; // atlas page, -1 = none
  BlendMode blend = BlendMode::Normal;
  bool pma = false;
  uint32_t firstVertex = 0, vertexCount = 0;
  uint32_t firstIndex = 0, indexCount = 0; // indices count from the item's first vertex
};

class DrawData {
public:
  void build(const Skeleton& skeleton);
  void clear();

  std::vector<DrawVertex> vertices;
  std::vector<uint16_t> indices;
  std::vector<DrawItem> items;

private:
  std::vector<float> scratch_, clippedXY_, clippedUV_;
  std::vector<uint16_t> clippedIndices_;
  Clipper clipper_;
};

} // namespace skel
