/*
 * Turns an absolute end point into the offset that the inherited hop uses.
 */
#include "engine/actions/JumpTo.h"

#include "engine/scene/Node.h"

namespace eng {

JumpTo* JumpTo::create(float duration, Vec2 end, float height, int jumps) {
  return makeAutoreleased<JumpTo>(duration, end, height, jumps);
}

bool JumpTo::init(float duration, Vec2 end, float height, int jumps) {
  end_ = end;
  return JumpBy::init(duration, Vec2(), height, jumps);
}

JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

JumpTo* JumpTo::reverse() const { return clone(); }

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  // Must follow the base call, which sets start_. It replaces the zero delta from init().
  delta_ = end_ - start_;
}

} // namespace eng
