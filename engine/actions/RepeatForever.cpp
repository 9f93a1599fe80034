/*
 * Loops an inner action by overriding step and keeping a clock of the current loop. Each step adds
 * dt, completes the loops that have ended and updates the inner action with the remaining
 * fraction. With a length of 0.1 and dt 0.25, two loops complete and the third is updated at 0.5.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/core/Log.h"

#include <cmath>

namespace eng {

bool RepeatForever::init(FiniteTimeAction* action) {
  ENG_ASSERT(action, "RepeatForever needs an action");
  if (!action) return false;
  inner_ = action;
  return true;
}

RepeatForever* RepeatForever::reverse() const { return create(inner_->reverse()); }

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  loopClock_ = 0;
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (inner_->isStarted()) inner_->stop();
  Action::stop();
}

bool RepeatForever::restartInner() {
  const unsigned run = runId();
  inner_->update(1.0f);
  if (runId() != run) return false;
  if (inner_->isStarted()) inner_->stop();
  if (runId() != run) return false;
  inner_->startWithTarget(target_);
  return runId() == run;
}

void RepeatForever::step(float dt) {
  if (!target_) return;
  const double length = inner_->getDuration();
  // Handled apart because a zero length would never let the loop below run down the clock, and
  // would divide by zero.
  if (length <= 0) {
    restartInner();
    return;
  }
  if (dt > 0) loopClock_ += dt;
  int loops = 0;
  while (loopClock_ >= length - ActionInterval::kTimeEpsilon) {
    if (!restartInner()) return;
    // The clamp absorbs a loop that kTimeEpsilon ended slightly early.
    loopClock_ = std::max(0.0, loopClock_ - length);
    if (++loops >= kMaxLoopsPerStep) {
      // Drops the whole loops still owed but keeps the position within the loop.
      loopClock_ = std::fmod(loopClock_, length);
      break;
    }
  }
  inner_->update(float(loopClock_ / length));
}

} // namespace eng
