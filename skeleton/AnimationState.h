// Plays animations on numbered tracks, each with a current entry and a queue behind it.
//
// Mixing is instantaneous (the default mix duration of 0): when an entry is replaced, the next
// apply puts what the old animation keyed back to setup, then poses the new one. Only keyed
// properties are ever written, so clearTracks keeps the pose and colours set by the game on
// unkeyed slots survive. Adding is O(1) and queued entries cost nothing per frame: only the head
// of each queue is looked at. Engine thread only.
#pragma once

#include "skeleton/Animation.h"
#include "skeleton/SkeletonData.h"

#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace skel {

class Skeleton;

struct TrackEntry {
  const Animation* animation = nullptr;
  int track = 0;
  bool loop = false;
  // Before it is current: the previous entry's track time at which this one starts. While
  // current: time still to wait before it plays (entries added with a delay on an empty track).
  double delay = 0;
  double trackTime = 0; // seconds since it became current, scaled by timeScale
  float timeScale = 1;
  bool applied = false;   // posed at least once
  bool completed = false; // a non-looping entry reported `complete`
  double lastTrackTime = 0;
};

enum class TrackEvent { Start, Interrupt, Complete, End };

class AnimationState {
public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Makes the animation current at once, discarding what was queued on the track. Null (and
  // nothing changes) when the skeleton has no animation of that name.
  TrackEntry* setAnimation(int track, std::string_view name, bool loop);
  // Queues the animation behind the last entry of the track. delay > 0: starts that long after
  // the previous entry started; delay <= 0: when it ends (a looping one: at the end of the loop
  // it is in now) plus the delay. On an empty track it becomes current after `delay`.
  TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);
  // Stops everything; the skeleton keeps its current pose.
  void clearTracks();
  void clearTrack(int track);

  // Advances track times and switches queued entries in, carrying leftover time.
  void update(float dt);
  // Poses the skeleton from the current entries (lower tracks first).
  void apply(Skeleton& skeleton);

  // Current entry of the track, null when empty.
  const TrackEntry* current(int track) const;
  // Name of the current animation on the track; empty when none.
  std::string_view currentName(int track) const;
  // Entries waiting behind the current one.
  size_t queued(int track) const;

  float timeScale = 1;
  // Optional observer of start, interrupt, complete and end.
  std::function<void(TrackEvent, const TrackEntry&)> listener;

  static constexpr int kMaxTracks = 16;

private:
  struct Track {
    std::deque<TrackEntry> entries;        // front = current
    std::vector<const Animation*> leaving; // to reset on the next apply
  };
  Track* track(int index);
  void notify(TrackEvent event, const TrackEntry& entry);
  void retire(Track& t, const TrackEntry& entry, bool interrupted);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
};

} // namespace skel
