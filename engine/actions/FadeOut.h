#pragma once

#include "engine/actions/FadeTo.h"

namespace eng {

// Fades the target to transparent from its current opacity.
class FadeOut : public FadeTo {
public:
  static FadeOut* create(float duration);
  bool init(float duration);
  FadeOut* clone() const override;
  // A FadeIn of the same duration.
  FadeTo* reverse() const override;
};

} // namespace eng
