/*
 * Shrinks one side of the surface to get the picture's rectangle, then maps points by subtracting
 * its corner, with no scaling.
 */
#include "platform/desktop/Letterbox.h"

#include <cmath>
#include <cstdlib>

namespace pipit::desktop {

PictureRect fitPicture(int surfaceWidth, int surfaceHeight, double aspect) {
  PictureRect whole{0, 0, surfaceWidth, surfaceHeight};
  // Written as a negation so that a NaN aspect also gives the whole surface.
  if (surfaceWidth <= 0 || surfaceHeight <= 0 || !(aspect > 0)) return whole;
  int width = surfaceWidth, height = surfaceHeight;
  // A 1000x500 surface at 4/3 keeps its height and gets width 667, so x is 166 and 167 pixels stay
  // on the right.
  if (double(surfaceWidth) > double(surfaceHeight) * aspect)
    width = int(std::lround(double(surfaceHeight) * aspect));
  else
    height = int(std::lround(double(surfaceWidth) / aspect));
  if (std::abs(width - surfaceWidth) <= 1 && std::abs(height - surfaceHeight) <= 1) return whole;
  // A thin surface can round a side to 0: 1000x1 at 0.3 gives width 0, raised to 1 here.
  width = width < 1 ? 1 : width;
  height = height < 1 ? 1 : height;
  return {(surfaceWidth - width) / 2, (surfaceHeight - height) / 2, width, height};
}

eng::Vec2 toPicture(const PictureRect& picture, eng::Vec2 surfacePoint) {
  return {surfacePoint.x - float(picture.x), surfacePoint.y - float(picture.y)};
}

} // namespace pipit::desktop
