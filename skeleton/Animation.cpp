#include "skeleton/Animation.h"

#include <algorithm>
#include <cmath>

namespace skel {

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines,
                     float minDuration)
    : name_(std::move(name)), timelines_(std::move(timelines)), duration_(minDuration) {
  for (const auto& t : timelines_) {
    duration_ = std::max(duration_, t->lastTime());
    if (dynamic_cast<const PhysicsResetTimeline*>(t.get()) ||
        dynamic_cast<const EventTimeline*>(t.get()))
      instant_.push_back(t.get());
    std::vector<uint64_t> ids;
    t->propertyIds(ids);
    properties_.insert(ids.begin(), ids.end());
  }
}

void Animation::applyPassed(Skeleton& skeleton, double from, double to, bool loop, bool first,
                            std::vector<const Event*>* events) const {
  if (instant_.empty() || !(to >= from)) return;
  auto run = [&](float a, float b) {
    for (const Timeline* t : instant_)
      t->passed(skeleton, a, b, events);
  };
  const double d = duration_;
  if (!loop || d <= 0) {
    float b = float(std::min(to, std::max(d, 0.0)));
    run(first ? -1.f : float(std::min(from, std::max(d, 0.0))), b);
    return;
  }
  double cycleFrom = std::floor(from / d), cycleTo = std::floor(to / d);
  float a = first ? -1.f : float(from - cycleFrom * d), b = float(to - cycleTo * d);
  if (cycleTo > cycleFrom) {
    // Wrapped: the rest of the old cycle, then the new one from its start.
    run(a, float(d));
    run(-1.f, b);
  } else {
    run(a, b);
  }
}

float Animation::animationTime(double time, bool loop) const {
  // Frame steps summed in floating point land a hair off key times; within this they count as
  // on the key (the same tolerance AnimationState uses to switch entries).
  constexpr double kEpsilon = 1e-6;
  if (!(time > 0)) return 0.f; // also catches NaN
  const double d = duration_;
  if (d <= 0) return 0.f;
  if (!loop) return time >= d - kEpsilon ? duration_ : float(time);
  double t = std::fmod(time, d);
  if (d - t < kEpsilon) t = 0;
  return float(t);
}

void Animation::apply(Skeleton& skeleton, double time, bool loop) const {
  float t = animationTime(time, loop);
  for (const auto& timeline : timelines_)
    timeline->apply(skeleton, t);
}

void Animation::resetToSetup(Skeleton& skeleton) const {
  for (const auto& timeline : timelines_)
    timeline->resetToSetup(skeleton);
}

} // namespace skel
