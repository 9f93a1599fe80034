// RotateBy: turns a node by an angle over a duration.
#pragma once

#include "engine/actions/Tween.h"

namespace eng {

// Turns the target by `degrees` (clockwise positive) over the duration.
class RotateBy : public Tween<RotateBy, RotationProperty, TweenKind::By> {
public:
  RotateBy* reverse() const override { return create(duration_, -value_); }
};

} // namespace eng
