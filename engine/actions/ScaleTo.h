// ScaleTo: scales a node to a scale over a duration.
#pragma once

#include "engine/actions/Tween.h"

namespace eng {

// Scales the target to (sx, sy) over the duration, from its scale when the action starts.
class ScaleTo : public Tween<ScaleTo, ScaleProperty, TweenKind::To> {
public:
  using Tween::create;
  static ScaleTo* create(float duration, float sx, float sy) { return create(duration, {sx, sy}); }
  static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
};

} // namespace eng
