#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

// Overshoots past 1 and settles back (overshoot 1.70158).
class EaseBackOut : public ActionEase {
public:
  static EaseBackOut* create(ActionInterval* action);
  bool init(ActionInterval* action);
  EaseBackOut* clone() const override;
  // An EaseBackIn of the reversed action.
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

} // namespace eng
