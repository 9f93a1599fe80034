#pragma once

#include "engine/actions/MoveBy.h"

namespace eng {

// Moves the target to `end` over the duration. No reverse: it reverses to a copy.
class MoveTo : public MoveBy {
public:
  static MoveTo* create(float duration, Vec2 end);
  bool init(float duration, Vec2 end);
  MoveTo* clone() const override;
  MoveTo* reverse() const override;
  void startWithTarget(Node* target) override;

private:
  Vec2 end_;
};

} // namespace eng
