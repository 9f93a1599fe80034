/*
 * Mirrors the EaseBackIn curve as 1 - f(1 - t), so t = 0.5 gives about 1.088.
 */
#include "engine/actions/EaseBackOut.h"

#include "engine/actions/EaseBackIn.h"

namespace eng {

ActionEase* EaseBackOut::reverse() const { return EaseBackIn::create(reversedInner()); }

float EaseBackOut::ease(float t) const {
  constexpr float s = 1.70158f;
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}

} // namespace eng
