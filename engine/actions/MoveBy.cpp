/*
 * Moves along a straight line, placing the target from its start position on each update.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace eng {

MoveBy* MoveBy::create(float duration, Vec2 delta) {
  return makeAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, Vec2 delta) {
  delta_ = delta;
  return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void MoveBy::update(float t) {
  // From x = 10 with a delta of 40, t = 0.5 gives 30; an overshooting 1.1 gives 54.
  if (target_) target_->setPosition(start_ + delta_ * t);
}

} // namespace eng
