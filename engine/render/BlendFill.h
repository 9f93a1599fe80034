// Filling a rectangle of RGBA pixels with one straight-alpha colour in the normal blend, with the
// rounding of SDL's software renderer (its blended rectangle fill), so that either gives the same
// bytes. A plain loop the compiler vectorises: several times fewer instructions a pixel than
// SDL's fill, which unpacks every pixel through the format's masks.
#pragma once

#include "engine/core/Math.h"

#include <cstddef>
#include <cstdint>

namespace eng {

// Blends `colour` over `height` rows of `width` RGBA32 pixels (bytes r, g, b, a), `pitch` bytes
// apart: each channel d becomes d * (255 - a) / 255 + c * a / 255 (alpha: d * (255 - a) / 255 + a),
// each quotient truncated.
void blendFillRgba(uint8_t* pixels, int pitch, int width, int height, Color4B colour);

} // namespace eng
