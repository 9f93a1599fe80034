#include "engine/actions/Sequence.h"

#include <algorithm>

namespace eng {

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
  keep(actions);
  double total = 0;
  for (const auto& c : children_) {
    starts_.push_back(total);
    total += c->getDuration();
  }
  return initWithDuration(float(total));
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    reversed.push_back((*it)->reverse());
  return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentFired_ = false;
  if (!children_.empty()) children_[0]->startWithTarget(target);
}

void Sequence::stop() {
  if (current_ < children_.size() && children_[current_]->isStarted()) children_[current_]->stop();
  ActionInterval::stop();
}

void Sequence::update(float t) {
  if (children_.empty() || !target_) return;
  // A child may stop or restart this sequence (a call-back, remove-self): leave at once then.
  const unsigned run = runId();
  const double now = double(t) * double(duration_);
  const size_t last = children_.size() - 1;
  for (;;) {
    FiniteTimeAction* child = children_[current_].get();
    const double start = starts_[current_];
    const double length = child->getDuration();
    if (current_ < last && now >= start + length - kTimeEpsilon) {
      // This slot is over: complete the child, stop it, start the next one.
      child->update(1.0f);
      if (runId() != run) return;
      if (child->isStarted()) child->stop();
      if (runId() != run) return;
      ++current_;
      children_[current_]->startWithTarget(target_);
      if (runId() != run) return;
      continue;
    }
    if (length <= 0) {
      // Zero-length last child: it runs once, when the sequence reaches the end.
      if (!currentFired_ && now >= start - kTimeEpsilon) {
        currentFired_ = true;
        child->update(1.0f);
      }
      return;
    }
    // Easing may push the clock outside [0, 1]: only the first and last child see it.
    double local = (now - start) / length;
    if (current_ > 0) local = std::max(local, 0.0);
    if (current_ < last) local = std::min(local, 1.0);
    child->update(float(local));
    return;
  }
}

} // namespace eng
