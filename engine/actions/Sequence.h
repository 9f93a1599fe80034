#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

#include <initializer_list>
#include <vector>

namespace eng {

// Runs its actions one after another. Each child owns a slot of its duration on the sequence's
// clock, so time left over when one ends goes to the next, and instants run when their slot is
// reached (several in one frame if need be). A child starts when its slot is reached and is
// stopped when the sequence moves past it or is stopped.
class Sequence : public ActionInterval {
public:
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  template <class... More> static Sequence* create(FiniteTimeAction* first, More*... more) {
    return create({first, static_cast<FiniteTimeAction*>(more)...});
  }
  // Null entries are skipped (with an assertion); an empty sequence is a zero-length no-op.
  bool init(const std::vector<FiniteTimeAction*>& actions);

  Sequence* clone() const override;
  // The reversed children in the opposite order.
  Sequence* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

  size_t size() const { return children_.size(); }

private:
  std::vector<RefPtr<FiniteTimeAction>> children_;
  std::vector<double> starts_; // each child's slot start on the sequence's clock
  size_t current_ = 0;
  bool currentFired_ = false; // a zero-length last child has had its update
};

} // namespace eng
