/*
 * Raises progress to a power, so a rate above 1 holds the inner action back.
 */
#include "engine/actions/EaseIn.h"

#include "engine/actions/EaseOut.h"

namespace eng {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
  return makeAutoreleased<EaseIn>(action, rate);
}

bool EaseIn::init(ActionInterval* action, float rate) {
  rate_ = rate;
  return initWithAction(action);
}

EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }

// The rate goes over unchanged, since EaseOut inverts it itself.
ActionEase* EaseIn::reverse() const { return EaseOut::create(reversedInner(), rate_); }

float EaseIn::ease(float t) const { return signedPow(t, rate_); }

} // namespace eng
