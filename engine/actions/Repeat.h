// Repeat: a combinator that runs an action a number of times.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionOf.h"
#include "engine/core/Ref.h"

namespace eng {

// Runs an action `times` times. Each repetition restarts the inner action and ends by stopping
// it; time left over at the end of one repetition goes to the next.
class Repeat : public ActionOf<Repeat, ActionInterval, FiniteTimeAction*, unsigned> {
public:
  bool init(FiniteTimeAction* action, unsigned times);
  std::tuple<FiniteTimeAction*, unsigned> params() const { return {inner_->clone(), times_}; }
  Repeat* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

  FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
  RefPtr<FiniteTimeAction> inner_;
  unsigned times_ = 1;
  unsigned completed_ = 0;
};

} // namespace eng
