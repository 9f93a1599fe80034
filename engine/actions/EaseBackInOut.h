#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

// Pulls back at the start and overshoots at the end (overshoot 1.70158 * 1.525).
class EaseBackInOut : public ActionEase {
public:
  static EaseBackInOut* create(ActionInterval* action);
  bool init(ActionInterval* action);
  EaseBackInOut* clone() const override;
  // The same easing of the reversed action (the curve is symmetric).
  EaseBackInOut* reverse() const override;
  float ease(float t) const override;
};

} // namespace eng
