// Sequence: a combinator that runs actions one after another.
#pragma once

#include "engine/actions/ActionList.h"

#include <vector>

namespace eng {

// Runs its actions one after another. Each child owns a slot of its duration on the sequence's
// clock, so time left over when one ends goes to the next, and instants run when their slot is
// reached (several in one frame if need be). A child starts when its slot is reached and is
// stopped when the sequence moves past it or is stopped.
class Sequence : public ActionList<Sequence> {
public:
  // Null entries are skipped (with an assertion); an empty sequence is a zero-length no-op.
  bool init(const std::vector<FiniteTimeAction*>& actions);

  // The reversed children in the opposite order.
  Sequence* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

private:
  std::vector<double> starts_; // each child's slot start on the sequence's clock
  size_t current_ = 0;
  bool currentFired_ = false; // a zero-length last child has had its update
};

} // namespace eng
