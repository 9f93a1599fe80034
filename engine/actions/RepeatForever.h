// RepeatForever: a combinator that runs an action again and again until stopped.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionOf.h"
#include "engine/core/Ref.h"

namespace eng {

// Runs an action again and again until stopped. Each loop restarts the inner action and ends by
// stopping it; time left over at the end of a loop goes to the next, so loops keep to the clock.
// Never done, so it cannot be part of a sequence. A zero-length inner action runs once a frame.
class RepeatForever : public ActionOf<RepeatForever, Action, FiniteTimeAction*> {
public:
  // Whole loops run in one step at most: a runaway guard for tiny inner durations.
  static constexpr int kMaxLoopsPerStep = 1000;

  bool init(FiniteTimeAction* action);
  std::tuple<FiniteTimeAction*> params() const { return {inner_->clone()}; }
  RepeatForever* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }

  FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
  // Completes the current loop and starts the next; false when this action was stopped meanwhile.
  bool restartInner();

  RefPtr<FiniteTimeAction> inner_;
  double loopClock_ = 0; // time into the current loop
};

} // namespace eng
