#include "engine/render/Occlusion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

namespace {

// Enough for a background and a few opaque panels; more would cost every draw a longer search.
constexpr size_t kMaxOccluders = 8;

// Every pixel the draw may write, with a pixel to spare on each side.
PixelBox reach(const DrawExtent& d) {
  return {int(std::floor(d.minX)) - 1, int(std::floor(d.minY)) - 1, int(std::ceil(d.maxX)) + 1,
          int(std::ceil(d.maxY)) + 1};
}

// Pixels an occluder surely writes: those a pixel or more inside its extent.
PixelBox interior(const DrawExtent& d) {
  return {int(std::ceil(d.minX)) + 1, int(std::ceil(d.minY)) + 1, int(std::floor(d.maxX)) - 1,
          int(std::floor(d.maxY)) - 1};
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

} // namespace

void markHidden(const DrawExtent* draws, size_t count, const PixelBox& area, uint8_t* hidden) {
  std::array<PixelBox, kMaxOccluders> occluders;
  size_t kept = 0;
  // From the last draw back: a draw is hidden by the occluders drawn after it.
  for (size_t i = count; i-- > 0;) {
    const DrawExtent& d = draws[i];
    const bool finite = std::isfinite(d.minX) && std::isfinite(d.minY) && std::isfinite(d.maxX) &&
                        std::isfinite(d.maxY);
    // Far outside any target (or not a number): leave it to the back end's own clipping.
    const float far = 1e8f;
    if (!finite || std::fabs(d.minX) > far || std::fabs(d.maxX) > far || std::fabs(d.minY) > far ||
        std::fabs(d.maxY) > far) {
      hidden[i] = 0;
      continue;
    }
    const PixelBox seen = intersect(reach(d), area);
    bool covered = seen.empty();
    for (size_t k = 0; k < kept && !covered; ++k)
      covered = occluders[k].contains(seen);
    hidden[i] = covered ? 1 : 0;
    if (covered || !d.paintsOver) continue;
    const PixelBox inside = intersect(interior(d), area);
    if (inside.empty()) continue;
    if (kept < kMaxOccluders) {
      occluders[kept++] = inside;
      continue;
    }
    // Full: the new occluder takes the place of the smallest one if it is larger.
    auto smallest = std::min_element(
        occluders.begin(), occluders.end(),
        [](const PixelBox& a, const PixelBox& b) { return a.pixels() < b.pixels(); });
    if (smallest->pixels() < inside.pixels()) *smallest = inside;
  }
}

} // namespace eng
