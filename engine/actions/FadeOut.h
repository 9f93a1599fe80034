// FadeOut: fades a node to transparent over a duration.
#pragma once

#include "engine/actions/FadeTo.h"

namespace eng {

// Fades the target to transparent from its current opacity.
class FadeOut : public ActionOf<FadeOut, FadeTo, float> {
public:
  bool init(float duration) { return FadeTo::init(duration, 0); }
  std::tuple<float> params() const { return {duration_}; }
  // A FadeIn of the same duration.
  FadeTo* reverse() const override;
};

} // namespace eng
