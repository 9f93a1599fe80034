// Hidden-draw culling for a run of draws into one target: which draws cannot change a pixel,
// because they lie wholly outside the target's area or because a later draw paints every pixel
// they touch with a colour that does not depend on what is below (an upright quad of an opaque
// image at full opacity). Skipping them leaves the same pixels, at the cost of their blending.
// Pure geometry on pixel boxes; no SDL.
#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

// A draw's extent in target pixels (x right, y down, pixel i spans [i, i + 1)), and whether it
// paints over every pixel of that extent's interior whatever was there before.
struct DrawExtent {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool paintsOver = false;
};

// A pixel rectangle [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool contains(const PixelBox& b) const {
    return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1;
  }
  long long pixels() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
};

// Sets hidden[i] to 1 for each of the `count` draws (in drawing order) that writes no pixel of
// `area` or whose pixels in `area` all lie inside one later draw that paints over; else 0.
// NOTE: a draw's pixels are taken one pixel beyond its extent on each side and an occluder's one
// pixel inside it, so the rounding of either back end's rasteriser (and the software one's half
// pixel bias) cannot expose a culled pixel. Only the largest few occluders are kept.
void markHidden(const DrawExtent* draws, size_t count, const PixelBox& area, uint8_t* hidden);

} // namespace eng
