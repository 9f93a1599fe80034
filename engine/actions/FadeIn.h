#pragma once

#include "engine/actions/FadeTo.h"

namespace eng {

// Fades the target to full opacity from its current opacity.
class FadeIn : public FadeTo {
public:
  static FadeIn* create(float duration);
  bool init(float duration);
  FadeIn* clone() const override;
  // A FadeOut of the same duration.
  FadeTo* reverse() const override;
};

} // namespace eng
