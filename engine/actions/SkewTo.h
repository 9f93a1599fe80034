// SkewTo: skews a node to angles over a duration.
#pragma once

#include "engine/actions/Tween.h"

namespace eng {

// Skews the target to (sx, sy) degrees over the duration.
class SkewTo : public Tween<SkewTo, SkewProperty, TweenKind::To> {
public:
  using Tween::create;
  static SkewTo* create(float duration, float sx, float sy) { return create(duration, {sx, sy}); }
};

} // namespace eng
