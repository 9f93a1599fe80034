// Plays animations on numbered tracks, each with a current entry and a queue behind it.
//
// With a mix duration of 0 (the default) switching is instantaneous: when an entry is replaced,
// the next apply puts what the old animation keyed back to setup, then poses the new one. With
// a mix duration above 0 (defaultMix, setMix, or the entry's own) the old entry keeps playing
// under the new one and fades out over that time; a switch during a mix chains the entries, each
// counting only as far as it had mixed in. Tracks above 0 blend over the lower ones by their
// entry's alpha and mix blend (replace or add). Only keyed properties are ever written, so
// clearTracks keeps the pose and colours set by the game on unkeyed slots survive. Adding is
// O(1) and queued entries cost nothing per frame: only the head of each queue is looked at.
// Engine thread only.
#pragma once

#include "skeleton/Animation.h"
#include "skeleton/Event.h"
#include "skeleton/SkeletonData.h"

#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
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
  // Past this track time an entry with nothing queued behind it leaves the track (empty
  // animations set it to their mix duration).
  double trackEnd = std::numeric_limits<double>::infinity();
  float timeScale = 1;
  bool applied = false;   // posed at least once
  bool completed = false; // a non-looping entry reported `complete`
  double lastTrackTime = 0;

  // Mixing in from the entry it replaced: seconds taken (mixDuration 0 = instant switch).
  float mixDuration = 0, mixTime = 0;
  float alpha = 1;                       // weight of this entry over the tracks below
  MixBlend mixBlend = MixBlend::Replace; // tracks above 0: Replace or Add
  // Hold the entry this one replaces at full weight while mixing in, so properties both key
  // that a lower track keys too do not dip toward the lower track.
  bool holdPrevious = false;
  // Blend rotations the plain short way, without the memory that keeps a mix's direction.
  bool shortestRotation = false;
  // Mixing out under a newer entry: its events fire while the newer one's mix is below this
  // fraction, its attachment and draw-order keys count while below these (0 = never).
  float eventThreshold = 0, attachmentThreshold = 0, drawOrderThreshold = 0;

  // Internal to AnimationState.
  float interruptAlpha = 1, totalAlpha = 0;
  std::vector<uint8_t> modes;
  std::vector<int> holdMix;
  std::vector<float> rotations; // per timeline: total turn and last difference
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
  // it is in now) plus the delay, less the mix duration. On an empty track it becomes current
  // after `delay`.
  TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);
  // An entry with no keys that mixes the track back to the setup pose over `mixDuration`, then
  // leaves the track.
  TrackEntry* setEmptyAnimation(int track, float mixDuration);
  TrackEntry* addEmptyAnimation(int track, float mixDuration, float delay);
  // Stops everything; the skeleton keeps its current pose.
  void clearTracks();
  void clearTrack(int track);

  // Mix durations: per (from, to) pair, else defaultMix. Applies to entries created later.
  void setMix(std::string_view from, std::string_view to, float duration);
  float mixDuration(const Animation* from, const Animation* to) const;
  float defaultMix = 0;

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
  // Entries still mixing out under the current one, oldest first.
  size_t mixingOut(int track) const;

  float timeScale = 1;
  // Optional observer of start, interrupt, complete and end.
  std::function<void(TrackEvent, const TrackEntry&)> listener;
  // Optional observer of user events, each reported once per pass through its time.
  std::function<void(const TrackEntry&, const Event&)> eventListener;

  static constexpr int kMaxTracks = 16;

private:
  struct Track {
    std::deque<TrackEntry> entries;        // front = current
    std::vector<TrackEntry> from;          // mixing out under the current one, oldest first
    std::vector<const Animation*> leaving; // to reset on the next apply
  };
  Track* track(int index);
  void notify(TrackEvent event, const TrackEntry& entry);
  void retire(Track& t, const TrackEntry& entry, bool interrupted);
  // Makes `next` current (entries[1] already in place behind the old current, or pushed).
  void switchIn(Track& t, TrackEntry old);
  void endMixes(Track& t);
  void updateMixes(Track& t, double step);
  float applyFrom(Track& t, size_t k, Skeleton& sk, MixBlend blend);
  void applyRotate(const Timeline& tl, Skeleton& sk, float time, float alpha, MixBlend blend,
                   TrackEntry& e, size_t index, bool firstFrame);
  void computeModes();
  void fireEvents(const TrackEntry& e, Skeleton& sk, bool events);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
  bool modesDirty_ = true;
  std::vector<const Event*> fired_;
  std::vector<uint64_t> ids_;
};

} // namespace skel
