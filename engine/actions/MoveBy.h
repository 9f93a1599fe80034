// MoveBy: moves a node by an offset over a duration.
#pragma once

#include "engine/actions/Tween.h"

namespace eng {

// Moves the target by `delta` over the duration, from where it is when the action starts.
class MoveBy : public Tween<MoveBy, PositionProperty, TweenKind::By> {
public:
  MoveBy* reverse() const override { return create(duration_, -value_); }
};

} // namespace eng
