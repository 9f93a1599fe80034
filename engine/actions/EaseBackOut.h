// EaseBackOut: an easing that overshoots past 1 and settles back (overshoot 1.70158).
#pragma once

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionOf.h"

namespace eng {

class EaseBackOut : public ActionOf<EaseBackOut, ActionEase, ActionInterval*> {
public:
  // An EaseBackIn of the reversed action.
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

} // namespace eng
