#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Math.h"

namespace eng {

// Moves the target by `delta` in `jumps` parabolic hops of `height` points: the hop adds
// height * 4 * f * (1 - f) to y, f being the progress within the current hop.
class JumpBy : public ActionInterval {
public:
  static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
  bool init(float duration, Vec2 delta, float height, int jumps);
  JumpBy* clone() const override;
  JumpBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

protected:
  Vec2 delta_;
  Vec2 start_;
  float height_ = 0;
  int jumps_ = 1;
};

} // namespace eng
