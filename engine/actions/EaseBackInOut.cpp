/*
 * Joins two cubic halves, each scaled to half the range, that meet at 0.5 when t is 0.5.
 */
#include "engine/actions/EaseBackInOut.h"

namespace eng {

ActionEase* EaseBackInOut::reverse() const { return create(reversedInner()); }

float EaseBackInOut::ease(float t) const {
  constexpr float s = 1.70158f * 1.525f;
  t *= 2;
  if (t < 1) return t * t * ((s + 1) * t - s) / 2;
  t -= 2;
  return t * t * ((s + 1) * t + s) / 2 + 1;
}

} // namespace eng
