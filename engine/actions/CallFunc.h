// CallFunc: an instant that calls a function.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionOf.h"

#include <functional>

namespace eng {

// Calls a function once when it runs (in a sequence: when its slot is reached).
class CallFunc : public ActionOf<CallFunc, ActionInstant, std::function<void()>> {
public:
  bool init(std::function<void()> fn);
  std::tuple<std::function<void()>> params() const { return {fn_}; }
  void startWithTarget(Node* target) override;
  // Calls the function the first time only, however often it is updated within one run.
  void update(float t) override;

private:
  std::function<void()> fn_;
  bool called_ = false;
};

} // namespace eng
