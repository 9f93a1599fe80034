#pragma once

#include "engine/actions/ActionEase.h"

namespace eng {

// Pulls back below 0 before going forward (overshoot 1.70158).
class EaseBackIn : public ActionEase {
public:
  static EaseBackIn* create(ActionInterval* action);
  bool init(ActionInterval* action);
  EaseBackIn* clone() const override;
  // An EaseBackOut of the reversed action.
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

} // namespace eng
