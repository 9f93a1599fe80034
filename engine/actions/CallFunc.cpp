/*
 * Calls the stored function at most once per start; the flag is set before the call, so a nested
 * update cannot repeat it.
 */
#include "engine/actions/CallFunc.h"

namespace eng {

bool CallFunc::init(std::function<void()> fn) {
  fn_ = std::move(fn);
  return true;
}

void CallFunc::startWithTarget(Node* target) {
  ActionInstant::startWithTarget(target);
  called_ = false;
}

void CallFunc::update(float t) {
  if (called_) return;
  called_ = true;
  if (fn_) fn_();
}

} // namespace eng
