/*
 * Reuses the relative move by working out its offset at each start.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace eng {

MoveTo* MoveTo::create(float duration, Vec2 end) { return makeAutoreleased<MoveTo>(duration, end); }

bool MoveTo::init(float duration, Vec2 end) {
  end_ = end;
  return MoveBy::init(duration, Vec2());
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

MoveTo* MoveTo::reverse() const { return clone(); }

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Needs the start_ just set by the base: from x = 10 to 50 the offset is 40.
  delta_ = end_ - start_;
}

} // namespace eng
