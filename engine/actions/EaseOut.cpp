/*
 * Raises progress to 1 / rate, so with rate 2, t = 0.25 gives 0.5.
 */
#include "engine/actions/EaseOut.h"

#include "engine/actions/EaseIn.h"

namespace eng {

bool EaseOut::init(ActionInterval* action, float rate) {
  rate_ = rate;
  return initWithAction(action);
}

ActionEase* EaseOut::reverse() const { return EaseIn::create(reversedInner(), rate_); }

// The zero test avoids dividing by zero.
float EaseOut::ease(float t) const { return rate_ == 0 ? 1.0f : signedPow(t, 1.0f / rate_); }

} // namespace eng
