#include "skeleton/AnimationState.h"

#include "skeleton/Skeleton.h"

#include <cmath>

namespace skel {
namespace {
// Track times are sums of frame steps; a key time such as 0.3 s must count as reached on the
// frame that lands on it even when the sum comes out a hair short.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::Track* AnimationState::track(int index) {
  if (index < 0 || index >= kMaxTracks) return nullptr;
  if (size_t(index) >= tracks_.size()) tracks_.resize(size_t(index) + 1);
  return &tracks_[size_t(index)];
}

void AnimationState::notify(TrackEvent event, const TrackEntry& entry) {
  if (listener) listener(event, entry);
}

void AnimationState::retire(Track& t, const TrackEntry& entry, bool interrupted) {
  if (interrupted) notify(TrackEvent::Interrupt, entry);
  if (entry.applied) t.leaving.push_back(entry.animation);
  notify(TrackEvent::End, entry);
}

TrackEntry* AnimationState::setAnimation(int index, std::string_view name, bool loop) {
  const Animation* anim = data_->findAnimation(name);
  Track* t = track(index);
  if (!anim || !t) return nullptr;
  if (!t->entries.empty()) {
    TrackEntry old = t->entries.front();
    t->entries.clear();
    retire(*t, old, true);
  }
  TrackEntry e;
  e.animation = anim;
  e.track = index;
  e.loop = loop;
  t->entries.push_back(e);
  notify(TrackEvent::Start, t->entries.back());
  return &t->entries.back();
}

TrackEntry* AnimationState::addAnimation(int index, std::string_view name, bool loop, float delay) {
  const Animation* anim = data_->findAnimation(name);
  Track* t = track(index);
  if (!anim || !t) return nullptr;
  if (!std::isfinite(delay)) delay = 0;
  TrackEntry e;
  e.animation = anim;
  e.track = index;
  e.loop = loop;
  if (t->entries.empty()) {
    e.delay = delay > 0 ? delay : 0;
    t->entries.push_back(e);
    notify(TrackEvent::Start, t->entries.back());
    return &t->entries.back();
  }
  if (delay > 0) {
    e.delay = delay;
  } else {
    // Only the predecessor matters, so this stays O(1) however long the queue is.
    const TrackEntry& prev = t->entries.back();
    double duration = prev.animation->duration();
    double complete;
    if (duration <= 0)
      complete = prev.trackTime;
    else if (prev.loop)
      complete = duration * (1 + std::floor(prev.trackTime / duration + kTimeEpsilon));
    else
      complete = std::max(duration, prev.trackTime);
    e.delay = complete + delay;
  }
  t->entries.push_back(e);
  return &t->entries.back();
}

void AnimationState::clearTracks() {
  for (int i = 0; i < int(tracks_.size()); ++i)
    clearTrack(i);
}

void AnimationState::clearTrack(int index) {
  if (index < 0 || size_t(index) >= tracks_.size()) return;
  Track& t = tracks_[size_t(index)];
  if (!t.entries.empty()) notify(TrackEvent::End, t.entries.front());
  t.entries.clear();
  // Nothing is reset: the pose stays as the last apply left it.
  t.leaving.clear();
}

void AnimationState::update(float dt) {
  if (!(dt >= 0) || !std::isfinite(dt)) return;
  const double step = double(dt) * timeScale;
  for (Track& t : tracks_) {
    if (t.entries.empty()) continue;
    TrackEntry* cur = &t.entries.front();
    double delta = step * cur->timeScale;
    if (cur->delay > 0) {
      cur->delay -= step;
      if (cur->delay > kTimeEpsilon) continue;
      delta = -cur->delay * cur->timeScale;
      cur->delay = 0;
    }
    cur->trackTime += delta;
    // Switch in every queued entry whose start the current one has passed; the leftover time
    // carries into the next entry so long queues do not drift by a frame per entry.
    while (t.entries.size() > 1) {
      TrackEntry& next = t.entries[1];
      double over = cur->trackTime - next.delay;
      if (over < -kTimeEpsilon) break;
      if (over < 0) over = 0;
      double scale = cur->timeScale > 0 ? next.timeScale / cur->timeScale : 0;
      next.trackTime = over * scale;
      next.delay = 0;
      TrackEntry old = *cur;
      t.entries.pop_front();
      retire(t, old, true);
      cur = &t.entries.front();
      notify(TrackEvent::Start, *cur);
    }
  }
}

void AnimationState::apply(Skeleton& skeleton) {
  for (Track& t : tracks_) {
    for (const Animation* a : t.leaving)
      a->resetToSetup(skeleton);
    t.leaving.clear();
    if (t.entries.empty()) continue;
    TrackEntry& e = t.entries.front();
    if (e.delay > 0) continue;
    e.animation->apply(skeleton, e.trackTime, e.loop);
    e.animation->applyPassed(skeleton, e.lastTrackTime, e.trackTime, e.loop, !e.applied);
    e.applied = true;
    double duration = e.animation->duration();
    if (duration > 0) {
      // `complete` once for a one-shot, at every loop boundary crossed for a loop.
      if (e.loop) {
        double before = std::floor(e.lastTrackTime / duration + kTimeEpsilon);
        double now = std::floor(e.trackTime / duration + kTimeEpsilon);
        if (now > before) notify(TrackEvent::Complete, e);
      } else if (!e.completed && e.trackTime + kTimeEpsilon >= duration) {
        e.completed = true;
        notify(TrackEvent::Complete, e);
      }
    }
    e.lastTrackTime = e.trackTime;
  }
}

const TrackEntry* AnimationState::current(int index) const {
  if (index < 0 || size_t(index) >= tracks_.size()) return nullptr;
  const Track& t = tracks_[size_t(index)];
  return t.entries.empty() ? nullptr : &t.entries.front();
}

std::string_view AnimationState::currentName(int index) const {
  const TrackEntry* e = current(index);
  return e ? std::string_view(e->animation->name()) : std::string_view();
}

size_t AnimationState::queued(int index) const {
  if (index < 0 || size_t(index) >= tracks_.size()) return 0;
  const auto& entries = tracks_[size_t(index)].entries;
  return entries.empty() ? 0 : entries.size() - 1;
}

} // namespace skel
