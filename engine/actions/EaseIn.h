// EaseIn: an easing that starts slowly, progress t^rate.
#pragma once

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionOf.h"

namespace eng {

class EaseIn : public ActionOf<EaseIn, ActionEase, ActionInterval*, float> {
public:
  bool init(ActionInterval* action, float rate);
  std::tuple<ActionInterval*, float> params() const { return {inner_->clone(), rate_}; }
  // An EaseOut of the reversed action, same rate.
  ActionEase* reverse() const override;
  float ease(float t) const override;

private:
  float rate_ = 1;
};

} // namespace eng
