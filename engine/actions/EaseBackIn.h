// EaseBackIn: an easing that pulls back below 0 before going forward (overshoot 1.70158).
#pragma once

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionOf.h"

namespace eng {

class EaseBackIn : public ActionOf<EaseBackIn, ActionEase, ActionInterval*> {
public:
  // An EaseBackOut of the reversed action.
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

} // namespace eng
