// JumpBy: hops a node by an offset over a duration.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionOf.h"
#include "engine/core/Math.h"

namespace eng {

// Moves the target by `delta` in `jumps` parabolic hops of `height` points: the hop adds
// height * 4 * f * (1 - f) to y, f being the progress within the current hop.
class JumpBy : public ActionOf<JumpBy, ActionInterval, float, Vec2, float, int> {
public:
  bool init(float duration, Vec2 delta, float height, int jumps);
  std::tuple<float, Vec2, float, int> params() const {
    return {duration_, delta_, height_, jumps_};
  }
  JumpBy* reverse() const override { return create(duration_, -delta_, height_, jumps_); }
  void startWithTarget(Node* target) override;
  void update(float t) override;

protected:
  Vec2 delta_;
  Vec2 start_;
  float height_ = 0;
  int jumps_ = 1;
};

} // namespace eng
