// MoveTo: moves a node to a point over a duration.
#pragma once

#include "engine/actions/Tween.h"

namespace eng {

// Moves the target to `end` over the duration. No reverse: it reverses to a copy.
class MoveTo : public Tween<MoveTo, PositionProperty, TweenKind::To> {};

} // namespace eng
