/*
 * Drives an inner action through update() alone: the easing keeps the clock and bends the
 * progress, while the inner action's own step() is not used.
 */
#include "engine/actions/ActionEase.h"

#include "engine/core/Log.h"

#include <cmath>

namespace eng {

bool ActionEase::initWithAction(ActionInterval* action) {
  ENG_ASSERT(action, "an easing needs an action");
  if (!action) return false;
  inner_ = action;
  return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  // The inner action may already have stopped, and its hook must not run twice.
  if (inner_->isStarted()) inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) {
  if (target_) inner_->update(ease(t));
}

ActionInterval* ActionEase::reversedInner() const {
  auto* reversed = dynamic_cast<ActionInterval*>(inner_->reverse());
  return reversed ? reversed : inner_->clone();
}

// std::pow gives NaN for a negative base with a fractional exponent; here -0.25 with e = 0.5 gives
// -0.5.
float ActionEase::signedPow(float t, float e) { return t < 0 ? -std::pow(-t, e) : std::pow(t, e); }

} // namespace eng
