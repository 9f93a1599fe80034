// ScaleBy: multiplies a node's scale by factors over a duration.
#pragma once

#include "engine/actions/Tween.h"

namespace eng {

// Multiplies the target's scale by (sx, sy) over the duration.
class ScaleBy : public Tween<ScaleBy, ScaleProperty, TweenKind::To> {
public:
  using Tween::create;
  static ScaleBy* create(float duration, float sx, float sy) { return create(duration, {sx, sy}); }
  static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
  // Scales by the inverse factors; a zero factor has no inverse and reverses to a copy.
  ScaleBy* reverse() const override;
  void startWithTarget(Node* target) override;
};

} // namespace eng
