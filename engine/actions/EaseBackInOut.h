// EaseBackInOut: an easing that pulls back at the start and overshoots at the end
// (overshoot 1.70158 * 1.525).
#pragma once

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionOf.h"

namespace eng {

class EaseBackInOut : public ActionOf<EaseBackInOut, ActionEase, ActionInterval*> {
public:
  // The same easing of the reversed action (the curve is symmetric).
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

} // namespace eng
