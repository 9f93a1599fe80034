/*
 * Turns frame times into progress: an interval sums dt and hands update() a fraction, an instant
 * hands it 1. Starting clears the clock or done flag, so an action can run again.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

namespace eng {

// --- Action -------------------------------------------------------------------------------------

void Action::startWithTarget(Node* target) {
  target_ = target;
  started_ = true;
  ++runId_;
}

void Action::stop() {
  target_ = nullptr;
  started_ = false;
  ++runId_;
}

// --- ActionInterval -----------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float duration) {
  // Infinity counts as zero too.
  duration_ = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  clock_ = 0;
  elapsed_ = 0;
}

void ActionInterval::step(float dt) {
  // A negative or NaN dt fails this test and leaves the clock alone.
  if (dt > 0) clock_ += dt;
  elapsed_ = float(clock_);
  // Asking isDone() first avoids 0 / 0 for a zero duration and ends on exactly 1: at 0.499995 of
  // 0.5 s, t is 1, not 0.99999.
  float t = isDone() ? 1.0f : float(std::clamp(clock_ / duration_, 0.0, 1.0));
  update(t);
}

bool ActionInterval::isDone() const { return clock_ >= double(duration_) - kTimeEpsilon; }

// --- ActionInstant ------------------------------------------------------------------------------

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float dt) {
  // Marked first: the update may stop this action (remove-self, a call-back that stops all).
  done_ = true;
  update(1.0f);
}

} // namespace eng
