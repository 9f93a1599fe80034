/*
 * Maps its own progress onto repetitions of one inner action. Each update finishes the repetitions
 * whose end has passed, then moves the current one to its fraction. With an inner length of 0.5
 * and 3 times, t = 0.8 is 1.2 seconds: two are completed and the third is updated at 0.4.
 */
#include "engine/actions/Repeat.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace eng {

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
  ENG_ASSERT(action, "Repeat needs an action");
  if (!action) return false;
  inner_ = action;
  times_ = times;
  return initWithDuration(float(double(action->getDuration()) * times));
}

Repeat* Repeat::reverse() const { return create(inner_->reverse(), times_); }

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (inner_->isStarted()) inner_->stop();
  ActionInterval::stop();
}

void Repeat::update(float t) {
  if (!target_ || completed_ >= times_) return;
  // Inner calls can stop or restart this action; a changed run id means completed_ no longer
  // belongs to this update, so it must leave.
  const unsigned run = runId();
  const double length = inner_->getDuration();
  const double now = double(t) * double(duration_);
  // Several repetitions may end in one frame (short or zero-length inner actions).
  while (completed_ < times_ && now >= (completed_ + 1) * length - kTimeEpsilon) {
    inner_->update(1.0f);
    if (runId() != run) return;
    if (inner_->isStarted()) inner_->stop();
    if (runId() != run) return;
    if (++completed_ < times_) {
      inner_->startWithTarget(target_);
      if (runId() != run) return;
    }
  }
  if (completed_ >= times_ || length <= 0) return;
  double local = (now - completed_ * length) / length;
  // kTimeEpsilon can end a repetition slightly early, which would make this negative; the first
  // repetition keeps negative values, such as those from a back easing.
  if (completed_ > 0) local = std::max(local, 0.0);
  inner_->update(float(local));
}

} // namespace eng
