#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Math.h"

namespace eng {

// Moves the target by `delta` over the duration, from where it is when the action starts.
class MoveBy : public ActionInterval {
public:
  static MoveBy* create(float duration, Vec2 delta);
  bool init(float duration, Vec2 delta);
  MoveBy* clone() const override;
  MoveBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

protected:
  Vec2 delta_;
  Vec2 start_;
};

} // namespace eng
