// Where the game's picture goes on a window's drawing surface when the two differ in shape.
//
// The game lays itself out once, for the proportions of the screen it starts on. A window resized
// later (a desktop window dragged wider, a browser page turned or resized) keeps those proportions:
// the picture is the largest rectangle of them that fits the surface, centred, and the bars around
// it are filled with one colour of the game's own palette. Touches and clicks on the surface map
// into the picture's pixels through the same rectangle. Plain arithmetic, no SDL.
#pragma once

#include "engine/core/Math.h"

namespace pipit::desktop {

// The sky at the top of most of the game's screens. A flat colour rather than a stretched or
// blurred copy of the picture's edge: the picture is drawn straight into the window, so there is no
// copy of it to stretch, and one colour next to every screen's own background (sky, pink, yellow)
// still reads as the game's light world rather than as black bars.
inline constexpr eng::Color4B kBorderColour{143, 211, 255, 255};

// A picture's place on a surface in pixels, from the surface's top-left corner, y down.
struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PictureRect&) const = default;
};

// The largest rectangle of `aspect` (width / height) that fits a `surfaceWidth` x `surfaceHeight`
// surface, centred, in whole pixels. A surface within a pixel of the aspect is used whole, so no
// sliver of a bar appears; a non-positive aspect or surface gives the whole surface.
PictureRect fitPicture(int surfaceWidth, int surfaceHeight, double aspect);

// A point of the surface (pixels from its top-left corner) in the picture's own pixels, from the
// picture's top-left corner. Points in the bars land outside the picture, as they are.
eng::Vec2 toPicture(const PictureRect& picture, eng::Vec2 surfacePoint);

} // namespace pipit::desktop
