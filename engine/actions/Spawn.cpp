/*
 * Runs a list of actions side by side on one clock whose length is that of the longest child. Each
 * update turns the clock into a time in seconds and hands every unfinished child its own fraction;
 * a child that reaches its end is completed, flagged in finished_ and stopped. Any child call may
 * stop or restart the spawn, so the run id is compared afterwards and the loop leaves when it
 * changed.
 */
#include "engine/actions/Spawn.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"

#include <algorithm>

namespace eng {

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
  keep(actions);
  float longest = 0;
  for (const auto& c : children_)
    longest = std::max(longest, c->getDuration());
  finished_.assign(children_.size(), 0);
  return initWithDuration(longest);
}

Spawn* Spawn::reverse() const {
  // A shorter child ran at the start, so its reverse runs at the end: it waits for the rest.
  std::vector<FiniteTimeAction*> reversed;
  for (const auto& c : children_) {
    FiniteTimeAction* r = c->reverse();
    const float wait = duration_ - c->getDuration();
    // With children of 1 s and 3 s the short one waits 3 - 1 = 2 s, so both reverses end at 3 s.
    if (wait > kTimeEpsilon) r = Sequence::create(DelayTime::create(wait), r);
    reversed.push_back(r);
  }
  return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  std::fill(finished_.begin(), finished_.end(), 0);
  const unsigned run = runId();
  for (auto& c : children_) {
    c->startWithTarget(target);
    if (runId() != run) return;
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < children_.size(); ++i)
    if (!finished_[i] && children_[i]->isStarted()) children_[i]->stop();
  ActionInterval::stop();
}

void Spawn::update(float t) {
  if (!target_) return;
  const unsigned run = runId();
  const double now = double(t) * double(duration_);
  for (size_t i = 0; i < children_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* child = children_[i].get();
    const double length = child->getDuration();
    // At time zero or later a zero-length child completes here, which keeps the division below to
    // positive lengths.
    if (now >= length - kTimeEpsilon) {
      child->update(1.0f);
      if (runId() != run) return; // stopped meanwhile: stop() has stopped this child too
      // Flagged before the child is stopped, so a stop() of the spawn from inside that call skips
      // this child.
      finished_[i] = 1;
      if (child->isStarted()) child->stop();
    } else {
      child->update(float(now / length));
    }
    if (runId() != run) return;
  }
}

} // namespace eng
