/*
 * Shapes progress with a cubic that dips below zero early: t = 0.5 gives about -0.088.
 */
#include "engine/actions/EaseBackIn.h"

#include "engine/actions/EaseBackOut.h"

namespace eng {

ActionEase* EaseBackIn::reverse() const { return EaseBackOut::create(reversedInner()); }

float EaseBackIn::ease(float t) const {
  constexpr float s = 1.70158f;
  return t * t * ((s + 1) * t - s);
}

} // namespace eng
