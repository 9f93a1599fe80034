#include "engine/actions/ScaleBy.h"

namespace eng {

ScaleBy* ScaleBy::reverse() const {
  if (value_.x == 0 || value_.y == 0) return create(duration_, value_.x, value_.y);
  return create(duration_, 1.0f / value_.x, 1.0f / value_.y);
}

void ScaleBy::startWithTarget(Node* target) {
  Tween::startWithTarget(target);
  // The value is a pair of factors: the scale ends at start * factor.
  delta_ = Vec2(start_.x * value_.x, start_.y * value_.y) - start_;
}

} // namespace eng
