#pragma once

#include "engine/actions/JumpBy.h"

namespace eng {

// Hops the target to `end` (see JumpBy). No reverse: it reverses to a copy.
class JumpTo : public JumpBy {
public:
  static JumpTo* create(float duration, Vec2 end, float height, int jumps);
  bool init(float duration, Vec2 end, float height, int jumps);
  JumpTo* clone() const override;
  JumpTo* reverse() const override;
  void startWithTarget(Node* target) override;

private:
  Vec2 end_;
};

} // namespace eng
