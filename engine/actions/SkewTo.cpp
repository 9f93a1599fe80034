/*
 * Moves both skew angles of a node in a straight line from their values at the start of the run to
 * fixed ends.
 */
#include "engine/actions/SkewTo.h"

#include "engine/scene/Node.h"

namespace eng {

SkewTo* SkewTo::create(float duration, float sx, float sy) {
  return makeAutoreleased<SkewTo>(duration, sx, sy);
}

bool SkewTo::init(float duration, float sx, float sy) {
  endX_ = sx;
  endY_ = sy;
  return initWithDuration(duration);
}

SkewTo* SkewTo::clone() const { return create(duration_, endX_, endY_); }

void SkewTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Taken at each start, so the same action can run again from another skew.
  startX_ = target->getSkewX();
  startY_ = target->getSkewY();
}

void SkewTo::update(float t) {
  if (!target_) return;
  // From 10 to 30, t = 0.5 gives 20; a t above 1 goes past the end.
  target_->setSkewX(startX_ + (endX_ - startX_) * t);
  target_->setSkewY(startY_ + (endY_ - startY_) * t);
}

} // namespace eng
