#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

#include <initializer_list>
#include <vector>

namespace eng {

// Runs its actions together. Its duration is the longest child's; a shorter child completes at
// its own duration, is stopped then and waits for the rest. Stopping the spawn stops the children
// still running.
class Spawn : public ActionInterval {
public:
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  template <class... More> static Spawn* create(FiniteTimeAction* first, More*... more) {
    return create({first, static_cast<FiniteTimeAction*>(more)...});
  }
  // Null entries are skipped (with an assertion).
  bool init(const std::vector<FiniteTimeAction*>& actions);

  Spawn* clone() const override;
  // The reversed children, each ending with the spawn (shorter ones wait first).
  Spawn* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

private:
  std::vector<RefPtr<FiniteTimeAction>> children_;
  std::vector<char> finished_;
};

} // namespace eng
