/*
 * Stores a function and calls it at most once per run.
 */
#include "engine/actions/CallFunc.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> fn) {
  return makeAutoreleased<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
  fn_ = std::move(fn);
  return true;
}

CallFunc* CallFunc::clone() const { return create(fn_); }

void CallFunc::startWithTarget(Node* target) {
  ActionInstant::startWithTarget(target);
  called_ = false;
}

void CallFunc::update(float t) {
  if (called_) return;
  // Set before the call, so a function that leads back into update() is not called again.
  called_ = true;
  if (fn_) fn_();
}

} // namespace eng
