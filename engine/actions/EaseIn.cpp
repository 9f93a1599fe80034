/*
 * Raises progress to the power of the rate, so with rate 2 half the time gives a quarter of the
 * progress.
 */
#include "engine/actions/EaseIn.h"

#include "engine/actions/EaseOut.h"

namespace eng {

bool EaseIn::init(ActionInterval* action, float rate) {
  rate_ = rate;
  return initWithAction(action);
}

ActionEase* EaseIn::reverse() const { return EaseOut::create(reversedInner(), rate_); }

float EaseIn::ease(float t) const { return signedPow(t, rate_); }

} // namespace eng
