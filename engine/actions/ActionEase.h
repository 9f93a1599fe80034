// ActionEase: the base of the easings.
#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

#include <tuple>

namespace eng {

// Runs an inner action over the same duration with progress ease(t).
// ease(0) = 0 and ease(1) = 1; in between a curve may leave [0, 1] (the back easings overshoot).
class ActionEase : public ActionInterval {
public:
  bool initWithAction(ActionInterval* action);
  // For an easing with no parameter of its own: the action is all it is made of.
  bool init(ActionInterval* action) { return initWithAction(action); }
  std::tuple<ActionInterval*> params() const { return {inner_->clone()}; }

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  virtual float ease(float t) const = 0;
  ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
  // The inner action reversed (a copy where it has no reverse), for the easings' reverse().
  ActionInterval* reversedInner() const;
  // |t|^e with the sign of t: an inner easing that overshoots below 0 gives no NaN.
  static float signedPow(float t, float e);

  RefPtr<ActionInterval> inner_;
};

} // namespace eng
