/*
 * Joins two half-size cubics at the midpoint, one dipping below 0 and one rising past 1.
 */
#include "engine/actions/EaseBackInOut.h"

namespace eng {

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
  return makeAutoreleased<EaseBackInOut>(action);
}

bool EaseBackInOut::init(ActionInterval* action) { return initWithAction(action); }

EaseBackInOut* EaseBackInOut::clone() const { return create(inner_->clone()); }

EaseBackInOut* EaseBackInOut::reverse() const { return EaseBackInOut::create(reversedInner()); }

float EaseBackInOut::ease(float t) const {
  constexpr float s = 1.70158f * 1.525f;
  t *= 2;
  if (t < 1) return t * t * ((s + 1) * t - s) / 2;
  // t now runs from -1 to 0; at -1 the result is -1 / 2 + 1 = 0.5, where the first half ends.
  t -= 2;
  return t * t * ((s + 1) * t + s) / 2 + 1;
}

} // namespace eng
