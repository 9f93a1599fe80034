// Spawn: a combinator that runs actions together.
#pragma once

#include "engine/actions/ActionList.h"

#include <vector>

namespace eng {

// Runs its actions together. Its duration is the longest child's; a shorter child completes at
// its own duration, is stopped then and waits for the rest. Stopping the spawn stops the children
// still running.
class Spawn : public ActionList<Spawn> {
public:
  // Null entries are skipped (with an assertion).
  bool init(const std::vector<FiniteTimeAction*>& actions);

  // The reversed children, each ending with the spawn (shorter ones wait first).
  Spawn* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

private:
  std::vector<char> finished_;
};

} // namespace eng
