// FadeIn: fades a node to full opacity over a duration.
#pragma once

#include "engine/actions/FadeTo.h"

namespace eng {

// Fades the target to full opacity from its current opacity.
class FadeIn : public ActionOf<FadeIn, FadeTo, float> {
public:
  bool init(float duration) { return FadeTo::init(duration, 255); }
  std::tuple<float> params() const { return {duration_}; }
  // A FadeOut of the same duration.
  FadeTo* reverse() const override;
};

} // namespace eng
