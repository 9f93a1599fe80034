/*
 * Raises progress to the inverse of the rate.
 */
#include "engine/actions/EaseOut.h"

#include "engine/actions/EaseIn.h"

namespace eng {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
  return makeAutoreleased<EaseOut>(action, rate);
}

bool EaseOut::init(ActionInterval* action, float rate) {
  rate_ = rate;
  return initWithAction(action);
}

EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }

ActionEase* EaseOut::reverse() const { return EaseIn::create(reversedInner(), rate_); }

// Rate 2 turns 0.25 into 0.5; rate 0 goes straight to the end instead of dividing by zero.
float EaseOut::ease(float t) const { return rate_ == 0 ? 1.0f : signedPow(t, 1.0f / rate_); }

} // namespace eng
