/*
 * Turns an end point into a JumpBy offset at each start, once the base class has recorded start_.
 */
#include "engine/actions/JumpTo.h"

namespace eng {

bool JumpTo::init(float duration, Vec2 end, float height, int jumps) {
  end_ = end;
  return JumpBy::init(duration, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  delta_ = end_ - start_;
}

} // namespace eng
