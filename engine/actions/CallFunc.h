#pragma once

#include "engine/actions/Action.h"

#include <functional>

namespace eng {

// Calls a function once when it runs (in a sequence: when its slot is reached).
class CallFunc : public ActionInstant {
public:
  static CallFunc* create(std::function<void()> fn);
  bool init(std::function<void()> fn);
  CallFunc* clone() const override;
  void startWithTarget(Node* target) override;
  // Calls the function the first time only, however often it is updated within one run.
  void update(float t) override;

private:
  std::function<void()> fn_;
  bool called_ = false;
};

} // namespace eng
