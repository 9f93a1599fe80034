// JumpTo: hops a node to a point over a duration.
#pragma once

#include "engine/actions/JumpBy.h"

namespace eng {

// Hops the target to `end` (see JumpBy). No reverse: it reverses to a copy.
class JumpTo : public ActionOf<JumpTo, JumpBy, float, Vec2, float, int> {
public:
  bool init(float duration, Vec2 end, float height, int jumps);
  std::tuple<float, Vec2, float, int> params() const { return {duration_, end_, height_, jumps_}; }
  JumpBy* reverse() const override { return clone(); }
  void startWithTarget(Node* target) override;

private:
  Vec2 end_;
};

} // namespace eng
