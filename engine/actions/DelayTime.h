#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Does nothing for its duration: the pause between steps of a sequence.
class DelayTime : public ActionInterval {
public:
  static DelayTime* create(float duration);
  bool init(float duration) { return initWithDuration(duration); }
  DelayTime* clone() const override;
};

} // namespace eng
