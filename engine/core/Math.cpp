/*
 * Boxes transformed rectangles and composes and inverts transforms, using the header's coefficient
 * layout.
 */
#include "engine/core/Math.h"

namespace eng {

Rect AffineTransform::apply(const Rect& r) const {
  Vec2 p[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
               apply(Vec2(r.minX(), r.maxY())), apply(Vec2(r.maxX(), r.maxY()))};
  // Rotation or mirroring can make any corner the extreme one, so all four are compared.
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::after(const AffineTransform& f) const {
  // Scaling by 2 after translating by (3, 0) gives tx = 2*3 + 0*0 + 0 = 6.
  return {a * f.a + c * f.b, b * f.a + d * f.b,        a * f.c + c * f.d,
          b * f.c + d * f.d, a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
  float det = a * d - b * c;
  // Such a matrix cannot be divided out, so only the translation is undone.
  if (det == 0.0f || !std::isfinite(det)) return {1, 0, 0, 1, -tx, -ty};
  float inv = 1.0f / det;
  return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

} // namespace eng
