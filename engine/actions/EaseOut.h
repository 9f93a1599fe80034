// EaseOut: an easing that ends slowly, progress t^(1/rate).
#pragma once

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionOf.h"

namespace eng {

class EaseOut : public ActionOf<EaseOut, ActionEase, ActionInterval*, float> {
public:
  bool init(ActionInterval* action, float rate);
  std::tuple<ActionInterval*, float> params() const { return {inner_->clone(), rate_}; }
  // An EaseIn of the reversed action, same rate.
  ActionEase* reverse() const override;
  // A zero rate jumps to the end at once.
  float ease(float t) const override;

private:
  float rate_ = 1;
};

} // namespace eng
