/*
 * Turns a node by a relative angle: the start rotation is read when the action starts, and updates
 * set start plus a share of the delta.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace eng {

RotateBy* RotateBy::create(float duration, float degrees) {
  return makeAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
  delta_ = degrees;
  return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Read at each start, so a repeated run turns on from where the last one ended.
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  // Computed from the start, not added per frame, so rounding does not build up: from 30 by 90, t
  // = 0.5 gives 75.
  if (target_) target_->setRotation(start_ + delta_ * t);
}

} // namespace eng
