// A named animation: timelines and the duration they span.
#pragma once

#include "skeleton/Timeline.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace skel {

class Skeleton;

class Animation {
public:
  // `minDuration` covers keys that have no timeline here (events, skipped constraints).
  Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines,
            float minDuration = 0);

  const std::string& name() const { return name_; }
  // The time of the latest key over all timelines; 0 when there are none.
  float duration() const { return duration_; }
  const std::vector<std::unique_ptr<Timeline>>& timelines() const { return timelines_; }

  // Poses the skeleton at `time`: wrapped into the duration when looping, held at the end
  // otherwise. Writes only what the timelines key.
  void apply(Skeleton& skeleton, double time, bool loop) const;
  // The animation time `apply` would use for that track time.
  float animationTime(double time, bool loop) const;
  void resetToSetup(Skeleton& skeleton) const;
  // Runs the instant keys (physics resets) passed as the track time went from `from` to `to`;
  // `first`: this is the first application, so keys at the start count.
  // Fired events go to `events` when it is not null.
  void applyPassed(Skeleton& skeleton, double from, double to, bool loop, bool first,
                   std::vector<const Event*>* events = nullptr) const;
  // Whether any timeline writes the property (Timeline::propertyIds).
  bool keys(uint64_t property) const { return properties_.count(property) != 0; }

private:
  std::string name_;
  std::vector<std::unique_ptr<Timeline>> timelines_;
  std::vector<const Timeline*> instant_; // timelines with keys that act when passed
  std::unordered_set<uint64_t> properties_;
  float duration_ = 0;
};

} // namespace skel
