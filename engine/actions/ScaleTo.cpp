/*
 * Moves a node's scale in a straight line from its value at the start of the run to a fixed end,
 * both axes in one call.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace eng {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
  return makeAutoreleased<ScaleTo>(duration, sx, sy);
}

bool ScaleTo::init(float duration, float sx, float sy) {
  endX_ = sx;
  endY_ = sy;
  return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Read at start rather than in init(), so changes made by earlier actions count.
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  // From 1 to 3, t = 0.25 gives 1.5; t is not clamped, so easing may overshoot the end.
  if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

} // namespace eng
