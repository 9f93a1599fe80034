// DelayTime: an interval that does nothing, the pause between the steps of a sequence.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionOf.h"

namespace eng {

class DelayTime : public ActionOf<DelayTime, ActionInterval, float> {
public:
  bool init(float duration) { return initWithDuration(duration); }
  std::tuple<float> params() const { return {duration_}; }
};

} // namespace eng
