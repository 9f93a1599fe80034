#include "engine/render/BlendFill.h"

namespace eng {

namespace {

// x / 255, truncated, for x up to 255 * 255.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

} // namespace

void blendFillRgba(uint8_t* pixels, int pitch, int width, int height, Color4B colour) {
  if (!pixels || width <= 0 || height <= 0) return;
  const uint32_t a = colour.a, keep = 255 - a;
  const uint8_t add[4] = {uint8_t(div255(colour.r * a)), uint8_t(div255(colour.g * a)),
                          uint8_t(div255(colour.b * a)), uint8_t(a)};
  // The same four channel terms, repeated over a block of 16 bytes (4 pixels).
  uint8_t block[16];
  for (int i = 0; i < 16; ++i)
    block[i] = add[i % 4];
  const int bytes = width * 4;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    int i = 0;
    for (; i + 16 <= bytes; i += 16)
      for (int k = 0; k < 16; ++k)
        row[i + k] = uint8_t(div255(row[i + k] * keep) + block[k]);
    for (; i < bytes; ++i)
      row[i] = uint8_t(div255(row[i] * keep) + add[i % 4]);
  }
}

} // namespace eng
