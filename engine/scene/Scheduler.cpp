/*
 * Keeps two lists, node updates and timers, and runs both once per call of update, updates first.
 * Cancelling only marks an entry dead; the sweep at the end of update erases it, so indices hold
 * while callbacks schedule or cancel. Targets are not retained, so a node must be unscheduled
 * before it is destroyed.
 */
#include "engine/scene/Scheduler.h"

#include "engine/core/Forever.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace eng {

void Scheduler::schedule(Callback fn, Node* target, const std::string& key, float interval,
                         unsigned times, float delay, bool paused) {
  // Calling an empty std::function throws, and a count of 0 would wrap round when decremented. An
  // existing entry with this key stays as it was.
  if (times == 0 || !fn) return;
  for (Timer& t : timers_)
    if (!t.dead && t.target == target && t.key == key) {
      // Scheduling a key again replaces its callback and timing.
      t.fn = std::move(fn);
      // A replaced entry keeps its place in the order and its paused state; the delay starts
      // afresh.
      t.interval = std::max(0.0f, interval);
      t.remaining = times;
      t.delay = std::max(0.0f, delay);
      t.elapsed = 0;
      t.started = false;
      return;
    }
  timers_.push_back({std::move(fn), target, key, std::max(0.0f, interval), times,
                     std::max(0.0f, delay), 0, paused, false, false});
}

void Scheduler::unschedule(const std::string& key, Node* target) {
  for (Timer& t : timers_)
    if (!t.dead && t.target == target && t.key == key) t.dead = true;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
  for (Timer& t : timers_)
    if (t.target == target) t.dead = true;
  unscheduleUpdate(target);
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
  for (const Timer& t : timers_)
    if (!t.dead && t.target == target && t.key == key) return true;
  return false;
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
  for (Update& u : updates_)
    if (!u.dead && u.target == target) return;
  updates_.push_back({target, paused, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
  for (Update& u : updates_)
    if (u.target == target) u.dead = true;
}

void Scheduler::pauseTarget(Node* target) {
  for (Timer& t : timers_)
    if (t.target == target) t.paused = true;
  for (Update& u : updates_)
    if (u.target == target) u.paused = true;
}

// A paused timer gathers no time, so it continues from the elapsed time it had when paused.
void Scheduler::resumeTarget(Node* target) {
  for (Timer& t : timers_)
    if (t.target == target) t.paused = false;
  for (Update& u : updates_)
    if (u.target == target) u.paused = false;
}

void Scheduler::unscheduleAll() {
  for (Timer& t : timers_)
    t.dead = true;
  for (Update& u : updates_)
    u.dead = true;
}

void Scheduler::update(float dt) {
  updating_ = true;
  // Entries added during this pass wait for the next frame.
  size_t updateCount = updates_.size();
  for (size_t i = 0; i < updateCount; ++i) {
    // Copied because update may schedule another node and reallocate the list. Copying at its turn
    // still sees a cancellation made earlier in the pass.
    Update u = updates_[i];
    if (!u.dead && !u.paused) u.target->update(dt);
  }
  size_t timerCount = timers_.size();
  for (size_t i = 0; i < timerCount; ++i) {
    if (timers_[i].dead || timers_[i].paused) continue;
    timers_[i].elapsed += dt;
    // A callback may schedule (reallocating timers_) or unschedule: index, never hold references.
    for (int guard = 0; guard < 64; ++guard) {
      Timer& t = timers_[i];
      if (t.dead || t.paused) break;
      float due = t.started ? t.interval : t.delay;
      // The tolerance lets a sum of float frame times that lands just short of the due time count.
      if (t.elapsed + 1e-6f < due) break;
      // Time left over carries into the next interval; an interval of 0 fires once per frame.
      float step = t.started ? t.interval : t.delay;
      // With delay 0.5, interval 0.2 and a frame of 1.0, calls leave 0.5, then 0.3, then 0.1,
      // which waits. At most 64 calls run per frame; the rest stays in elapsed.
      t.elapsed = due > 0 ? t.elapsed - step : 0.0f;
      t.started = true;
      float callDt = due > 0 ? due : dt;
      // Marked before the last call, so a callback that schedules its own key again gets a new
      // entry instead of reviving this one.
      if (t.remaining != kForever && --t.remaining == 0) t.dead = true;
      Callback fn = t.fn; // the callback may unschedule itself
      fn(callDt);
      if (timers_[i].interval <= 0) break;
    }
  }
  updating_ = false;
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
      timers_.end());
  updates_.erase(
      std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.dead; }),
      updates_.end());
}

} // namespace eng
