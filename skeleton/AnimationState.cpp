#include "skeleton/AnimationState.h"

#include "skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace skel {
namespace {
// Track times are sums of frame steps; a key time such as 0.3 s must count as reached on the
// frame that lands on it even when the sum comes out a hair short.
constexpr double kTimeEpsilon = 1e-6;

// How an entry's timeline is blended while entries mix (see computeModes).
enum Mode : uint8_t { Subsequent, First, HoldSubsequent, HoldFirst, HoldMix };

bool isRotate(const Timeline& t) {
  auto* b = dynamic_cast<const BoneTimeline*>(&t);
  return b && b->property == BoneProperty::Rotate;
}
bool isAttachment(const Timeline& t) { return dynamic_cast<const AttachmentTimeline*>(&t); }
bool isDrawOrder(const Timeline& t) { return dynamic_cast<const DrawOrderTimeline*>(&t); }
bool isInstant(const Timeline& t) {
  return dynamic_cast<const EventTimeline*>(&t) || dynamic_cast<const PhysicsResetTimeline*>(&t);
}

// The animation of empty entries: no timelines, so it mixes everything back to setup.
const Animation& emptyAnimation() {
  static const Animation empty("<empty>", {});
  return empty;
}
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

void AnimationState::setMix(std::string_view from, std::string_view to, float duration) {
  const Animation* a = data_->findAnimation(from);
  const Animation* b = data_->findAnimation(to);
  if (!a || !b || !std::isfinite(duration)) return;
  mixes_[{a, b}] = std::max(0.f, duration);
}

float AnimationState::mixDuration(const Animation* from, const Animation* to) const {
  auto it = mixes_.find({from, to});
  float d = it != mixes_.end() ? it->second : defaultMix;
  return std::isfinite(d) && d > 0 ? d : 0.f;
}

// Ends every entry still mixing out; `reset`: what they keyed goes back to setup on the next
// apply (an instant switch), otherwise they had faded out completely.
void AnimationState::endMixes(Track& t) {
  for (const TrackEntry& f : t.from) {
    if (f.applied) t.leaving.push_back(f.animation);
    notify(TrackEvent::End, f);
  }
  t.from.clear();
  modesDirty_ = true;
}

void AnimationState::switchIn(Track& t, TrackEntry old) {
  TrackEntry& next = t.entries.front();
  next.mixTime = 0;
  modesDirty_ = true;
  if (next.mixDuration <= 0) {
    // Instant: the old entry (and anything still mixing under it) is put back to setup.
    retire(t, old, true);
    endMixes(t);
    return;
  }
  if (!old.applied) {
    // Never shown: the new entry mixes from what was showing before it.
    notify(TrackEvent::Interrupt, old);
    notify(TrackEvent::End, old);
    if (!t.from.empty()) next.mixDuration = mixDuration(t.from.back().animation, next.animation);
    return;
  }
  // Interrupting a mix: the old entry counts only as far as it had mixed in.
  if (!t.from.empty() && old.mixDuration > 0)
    next.interruptAlpha = std::min(1.f, old.mixTime / old.mixDuration);
  old.rotations.clear();
  notify(TrackEvent::Interrupt, old);
  t.from.push_back(std::move(old));
}

TrackEntry* AnimationState::setAnimation(int index, std::string_view name, bool loop) {
  const Animation* anim = data_->findAnimation(name);
  Track* t = track(index);
  if (!anim || !t) return nullptr;
  TrackEntry e;
  e.animation = anim;
  e.track = index;
  e.loop = loop;
  if (!t->entries.empty()) {
    TrackEntry old = t->entries.front();
    t->entries.clear();
    e.mixDuration = mixDuration(old.animation, anim);
    t->entries.push_back(e);
    switchIn(*t, std::move(old));
  } else {
    if (!t->from.empty()) e.mixDuration = mixDuration(t->from.back().animation, anim);
    t->entries.push_back(e);
  }
  modesDirty_ = true;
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
    modesDirty_ = true;
    notify(TrackEvent::Start, t->entries.back());
    return &t->entries.back();
  }
  const TrackEntry& prev = t->entries.back();
  e.mixDuration = mixDuration(prev.animation, anim);
  if (delay > 0) {
    e.delay = delay;
  } else {
    // Only the predecessor matters, so this stays O(1) however long the queue is.
    double duration = prev.animation->duration();
    double complete;
    if (duration <= 0)
      complete = prev.trackTime;
    else if (prev.loop)
      complete = duration * (1 + std::floor(prev.trackTime / duration + kTimeEpsilon));
    else
      complete = std::max(duration, prev.trackTime);
    // The mix starts early enough to be done when the predecessor ends.
    e.delay = complete + delay;
    if (e.mixDuration > 0) e.delay = std::max(0.0, e.delay - e.mixDuration);
  }
  t->entries.push_back(e);
  return &t->entries.back();
}

TrackEntry* AnimationState::setEmptyAnimation(int index, float mix) {
  Track* t = track(index);
  if (!t) return nullptr;
  if (!std::isfinite(mix) || mix < 0) mix = 0;
  TrackEntry e;
  e.animation = &emptyAnimation();
  e.track = index;
  e.trackEnd = mix;
  if (!t->entries.empty()) {
    TrackEntry old = t->entries.front();
    t->entries.clear();
    e.mixDuration = mix;
    t->entries.push_back(e);
    switchIn(*t, std::move(old));
  } else {
    e.mixDuration = mix;
    t->entries.push_back(e);
  }
  modesDirty_ = true;
  notify(TrackEvent::Start, t->entries.back());
  return &t->entries.back();
}

TrackEntry* AnimationState::addEmptyAnimation(int index, float mix, float delay) {
  Track* t = track(index);
  if (!t) return nullptr;
  if (!std::isfinite(mix) || mix < 0) mix = 0;
  if (t->entries.empty()) return setEmptyAnimation(index, mix);
  if (!std::isfinite(delay)) delay = 0;
  TrackEntry e;
  e.animation = &emptyAnimation();
  e.track = index;
  e.trackEnd = mix;
  e.mixDuration = mix;
  const TrackEntry& prev = t->entries.back();
  if (delay > 0) {
    e.delay = delay;
  } else {
    double duration = prev.animation->duration();
    double complete = duration <= 0 ? prev.trackTime
                      : prev.loop
                          ? duration * (1 + std::floor(prev.trackTime / duration + kTimeEpsilon))
                          : std::max(duration, prev.trackTime);
    e.delay = std::max(0.0, complete + delay - mix);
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
  for (const TrackEntry& f : t.from)
    notify(TrackEvent::End, f);
  t.from.clear();
  // Nothing is reset: the pose stays as the last apply left it.
  t.leaving.clear();
  modesDirty_ = true;
}

// Advances the entries mixing out and drops those whose mix is complete.
void AnimationState::updateMixes(Track& t, double step) {
  if (t.from.empty()) return;
  bool finished = true;
  for (size_t k = 0; k < t.from.size();) {
    TrackEntry& f = t.from[k];
    TrackEntry& to = k + 1 < t.from.size() ? t.from[k + 1] : t.entries.front();
    if (to.applied && to.mixTime >= to.mixDuration) {
      // Its mix is done: gone at once when it no longer showed at all.
      if (f.totalAlpha == 0 || to.mixDuration == 0) {
        to.interruptAlpha = f.interruptAlpha;
        notify(TrackEvent::End, f);
        t.from.erase(t.from.begin() + long(k));
        modesDirty_ = true;
        continue;
      }
      ++k;
      continue;
    }
    f.trackTime += step * f.timeScale;
    to.mixTime += float(step);
    finished = false;
    ++k;
  }
  if (finished && !t.from.empty()) {
    for (const TrackEntry& f : t.from)
      notify(TrackEvent::End, f);
    t.from.clear();
    modesDirty_ = true;
  }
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
    updateMixes(t, step);
    cur = &t.entries.front();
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
      switchIn(t, std::move(old));
      cur = &t.entries.front();
      cur->mixTime = float(over);
      notify(TrackEvent::Start, *cur);
    }
    // An entry with an end (an empty one) leaves once past it with nothing to mix from.
    if (t.entries.size() == 1 && t.from.empty() && cur->trackTime >= cur->trackEnd) {
      notify(TrackEvent::End, *cur);
      t.entries.clear();
      modesDirty_ = true;
    }
  }
}

// Which properties each entry writes first, and which it holds for a newer entry: walking the
// tracks upwards and each track from its oldest mixing entry, the first writer of a property
// blends from setup, later writers from the current value. An entry mixing out holds what its
// successor keys too at full weight, so the successor blends over it rather than over setup.
void AnimationState::computeModes() {
  modesDirty_ = false;
  std::unordered_set<uint64_t> claimed;
  auto claim = [&](const std::vector<uint64_t>& ids) {
    bool fresh = false;
    for (uint64_t id : ids)
      fresh = claimed.insert(id).second || fresh;
    return fresh;
  };
  auto keysAny = [](const Animation& a, const std::vector<uint64_t>& ids) {
    for (uint64_t id : ids)
      if (a.keys(id)) return true;
    return false;
  };
  for (Track& t : tracks_) {
    if (t.entries.empty()) continue;
    const size_t n = t.from.size() + 1;
    auto at = [&](size_t j) -> TrackEntry& {
      return j < t.from.size() ? t.from[j] : t.entries.front();
    };
    for (size_t j = 0; j < n; ++j) {
      TrackEntry& e = at(j);
      TrackEntry* to = j + 1 < n ? &at(j + 1) : nullptr;
      const auto& tls = e.animation->timelines();
      e.modes.assign(tls.size(), First);
      e.holdMix.assign(tls.size(), -1);
      if (to && e.mixBlend == MixBlend::Add) continue; // adds nothing to hold
      for (size_t k = 0; k < tls.size(); ++k) {
        ids_.clear();
        tls[k]->propertyIds(ids_);
        if (to && to->holdPrevious) {
          e.modes[k] = claim(ids_) ? HoldFirst : HoldSubsequent;
          continue;
        }
        if (!claim(ids_)) {
          e.modes[k] = Subsequent;
        } else if (!to || isAttachment(*tls[k]) || isDrawOrder(*tls[k]) || isInstant(*tls[k]) ||
                   !keysAny(*to->animation, ids_)) {
          e.modes[k] = First;
        } else {
          e.modes[k] = HoldFirst;
          for (size_t m = j + 2; m < n; ++m) {
            if (keysAny(*at(m).animation, ids_)) continue;
            if (at(m).mixDuration > 0) {
              e.modes[k] = HoldMix;
              e.holdMix[k] = int(m);
            }
            break;
          }
        }
      }
    }
  }
}

// Rotation blended while mixing: the mix keeps the direction it started in, and whole turns,
// even when the short way between the two rotations flips past half a turn.
void AnimationState::applyRotate(const Timeline& tl, Skeleton& sk, float time, float alpha,
                                 MixBlend blend, TrackEntry& e, size_t index, bool firstFrame) {
  if (alpha == 1) {
    tl.mix(sk, time, 1, blend, MixDirection::In);
    return;
  }
  const auto& bt = static_cast<const BoneTimeline&>(tl);
  Bone& b = sk.bones()[size_t(bt.bone)];
  if (!b.active) return;
  const float setup = b.data().rotation;
  float r1, r2;
  if (time < bt.times.front()) {
    if (blend == MixBlend::Setup) b.rotation = setup;
    if (blend != MixBlend::First) return;
    r1 = b.rotation;
    r2 = setup;
  } else {
    r1 = blend == MixBlend::Setup ? setup : b.rotation;
    r2 = setup + bt.valueAt(time);
  }
  float* mem = &e.rotations[index * 2];
  float diff = r2 - r1;
  diff -= std::ceil(diff / 360 - 0.5f) * 360;
  float total;
  if (diff == 0) {
    total = mem[0];
  } else {
    float lastTotal = firstFrame ? 0 : mem[0], lastDiff = firstFrame ? diff : mem[1];
    auto sign = [](float v) { return v > 0 ? 1.f : v < 0 ? -1.f : 0.f; };
    float loops = lastTotal - std::fmod(lastTotal, 360.f);
    total = diff + loops;
    bool current = diff >= 0, dir = lastTotal >= 0;
    if (std::fabs(lastDiff) <= 90 && sign(lastDiff) != sign(diff)) {
      if (std::fabs(lastTotal - loops) > 180) {
        total += 360 * sign(lastTotal);
        dir = current;
      } else if (loops != 0) {
        total -= 360 * sign(lastTotal);
      } else {
        dir = current;
      }
    }
    if (dir != current) total += 360 * sign(lastTotal);
    mem[0] = total;
  }
  mem[1] = diff;
  b.rotation = r1 + total * alpha;
}

void AnimationState::fireEvents(const TrackEntry& e, Skeleton& sk, bool events) {
  fired_.clear();
  e.animation->applyPassed(sk, e.lastTrackTime, e.trackTime, e.loop, !e.applied,
                           events && eventListener ? &fired_ : nullptr);
  // Copied: a listener may change the state.
  std::vector<const Event*> fired = fired_;
  for (const Event* ev : fired)
    eventListener(e, *ev);
}

// Applies from-entry k (and, first, the entries it mixes out from); returns the fraction its
// successor has mixed in.
float AnimationState::applyFrom(Track& t, size_t k, Skeleton& sk, MixBlend blend) {
  if (k > 0) applyFrom(t, k - 1, sk, blend);
  TrackEntry& f = t.from[k];
  TrackEntry& to = k + 1 < t.from.size() ? t.from[k + 1] : t.entries.front();
  float w;
  if (to.mixDuration == 0) {
    w = 1;
    if (blend == MixBlend::First) blend = MixBlend::Setup;
  } else {
    w = std::min(1.f, to.mixTime / to.mixDuration);
    if (blend != MixBlend::First) blend = f.mixBlend;
  }
  const bool attachments = w < f.attachmentThreshold, drawOrder = w < f.drawOrderThreshold;
  const float alphaHold = f.alpha * to.interruptAlpha, alphaMix = alphaHold * (1 - w);
  const float time = f.animation->animationTime(f.trackTime, f.loop);
  const auto& tls = f.animation->timelines();
  f.totalAlpha = 0;
  if (blend == MixBlend::Add) {
    for (const auto& tl : tls)
      tl->mix(sk, time, alphaMix, blend, MixDirection::Out);
  } else {
    const bool firstFrame = f.rotations.size() != tls.size() * 2;
    if (firstFrame) f.rotations.assign(tls.size() * 2, 0.f);
    for (size_t i = 0; i < tls.size(); ++i) {
      const Timeline& tl = *tls[i];
      const uint8_t mode = i < f.modes.size() ? f.modes[i] : uint8_t(First);
      MixBlend tb = MixBlend::Setup;
      float alpha = alphaMix;
      switch (mode) {
      case Subsequent:
        if (!drawOrder && isDrawOrder(tl)) continue;
        tb = blend;
        break;
      case First: break;
      case HoldSubsequent:
        tb = blend;
        alpha = alphaHold;
        break;
      case HoldFirst: alpha = alphaHold; break;
      default: {
        const TrackEntry& h =
            size_t(f.holdMix[i]) < t.from.size() ? t.from[size_t(f.holdMix[i])] : t.entries.front();
        alpha = alphaHold * std::max(0.f, 1 - h.mixTime / h.mixDuration);
        break;
      }
      }
      f.totalAlpha += alpha;
      if (isRotate(tl) && !f.shortestRotation) {
        applyRotate(tl, sk, time, alpha, tb, f, i, firstFrame);
      } else if (isAttachment(tl)) {
        tl.mix(sk, time, alpha, tb, attachments ? MixDirection::In : MixDirection::Out);
      } else {
        MixDirection dir = MixDirection::Out;
        if (drawOrder && isDrawOrder(tl) && tb == MixBlend::Setup) dir = MixDirection::In;
        tl.mix(sk, time, alpha, tb, dir);
      }
    }
  }
  fireEvents(f, sk, to.mixDuration > 0 && w < f.eventThreshold);
  f.lastTrackTime = f.trackTime;
  f.applied = true;
  return w;
}

void AnimationState::apply(Skeleton& skeleton) {
  if (modesDirty_) computeModes();
  for (size_t ti = 0; ti < tracks_.size(); ++ti) {
    Track& t = tracks_[ti];
    for (const Animation* a : t.leaving)
      a->resetToSetup(skeleton);
    t.leaving.clear();
    if (t.entries.empty()) continue;
    TrackEntry& e = t.entries.front();
    if (e.delay > 0) continue;
    const bool ended = e.trackTime >= e.trackEnd && t.entries.size() == 1;
    if (t.from.empty() && e.alpha == 1 && e.mixBlend != MixBlend::Add && !ended) {
      // Nothing to blend: the plain pose.
      e.animation->apply(skeleton, e.trackTime, e.loop);
    } else {
      const MixBlend blend = ti == 0 ? MixBlend::First : e.mixBlend;
      float alpha = e.alpha;
      if (!t.from.empty())
        alpha *= applyFrom(t, t.from.size() - 1, skeleton, blend);
      else if (ended)
        alpha = 0;
      const float time = e.animation->animationTime(e.trackTime, e.loop);
      const auto& tls = e.animation->timelines();
      if ((ti == 0 && alpha == 1) || blend == MixBlend::Add) {
        for (const auto& tl : tls)
          tl->mix(skeleton, time, alpha, blend, MixDirection::In);
      } else {
        const bool firstFrame = e.rotations.size() != tls.size() * 2;
        if (firstFrame) e.rotations.assign(tls.size() * 2, 0.f);
        for (size_t i = 0; i < tls.size(); ++i) {
          const uint8_t mode = i < e.modes.size() ? e.modes[i] : uint8_t(First);
          const MixBlend tb = mode == Subsequent ? blend : MixBlend::Setup;
          if (isRotate(*tls[i]) && !e.shortestRotation)
            applyRotate(*tls[i], skeleton, time, alpha, tb, e, i, firstFrame);
          else
            tls[i]->mix(skeleton, time, alpha, tb, MixDirection::In);
        }
      }
    }
    fireEvents(e, skeleton, true);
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

size_t AnimationState::mixingOut(int index) const {
  if (index < 0 || size_t(index) >= tracks_.size()) return 0;
  return tracks_[size_t(index)].from.size();
}

} // namespace skel
