#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace eng {

// NOTE: entries are only ever appended or cleared while anything walks the list; compaction (the
// one operation that moves entries) happens at the end of update(), outside every walk. Walks go
// by index and re-read entries_.size(), since a stop hook may start new actions.

ActionManager::~ActionManager() {
  removeAllActions();
  for (Action* a : releaseAfterStep_)
    a->release();
  releaseAfterStep_.clear();
  entries_.clear();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  ENG_ASSERT(action && target, "addAction needs an action and a target");
  if (!action || !target) return;
  ENG_ASSERT(!action->isStarted(), "addAction: the action is already running");
  if (action->isStarted()) return;
  action->retain();
  entries_.push_back({action, target, paused, updating_ ? UINT64_MAX : updates_ + 1});
  ++live_;
  ++perTarget_[target];
  action->startWithTarget(target);
}

void ActionManager::stopEntry(size_t index) {
  Entry& e = entries_[index];
  Action* action = e.action;
  if (!action) return;
  Node* target = e.target;
  // Cleared before the hook runs: the hook may call back into the manager.
  e.action = nullptr;
  ++dead_;
  --live_;
  auto it = perTarget_.find(target);
  if (it != perTarget_.end() && --it->second == 0) perTarget_.erase(it);
  if (action->isStarted()) action->stop();
  if (updating_)
    releaseAfterStep_.push_back(action); // it may be the action that is stepping right now
  else
    action->release();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].action == action) {
      stopEntry(i);
      return;
    }
  }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (!perTarget_.count(target)) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.action && e.target == target && e.action->getTag() == tag) {
      stopEntry(i);
      return;
    }
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  for (size_t i = 0; i < entries_.size() && perTarget_.count(target); ++i)
    if (entries_[i].action && entries_[i].target == target) stopEntry(i);
}

void ActionManager::removeAllActions() {
  for (size_t i = 0; i < entries_.size(); ++i)
    stopEntry(i);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (!perTarget_.count(target)) return nullptr;
  for (const Entry& e : entries_)
    if (e.action && e.target == target && e.action->getTag() == tag) return e.action;
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  auto it = perTarget_.find(target);
  return it == perTarget_.end() ? 0 : it->second;
}

void ActionManager::pauseTarget(Node* target) {
  if (!perTarget_.count(target)) return;
  for (Entry& e : entries_)
    if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (!perTarget_.count(target)) return;
  for (Entry& e : entries_)
    if (e.target == target) e.paused = false;
}

void ActionManager::update(float dt) {
  ENG_ASSERT(!updating_, "ActionManager::update called from inside an action");
  if (updating_) return;
  updating_ = true;
  ++updates_;
  // Actions started during this loop are appended past `count` and wait for the next frame.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry e = entries_[i]; // a copy: the vector may grow while the action steps
    if (!e.action || e.paused) continue;
    // The target stays alive until its action has finished stepping, even if the step removes
    // it from its parent (remove-self, a call-back). Dropping it may destroy it, which clears
    // its remaining entries.
    RefPtr<Node> keepTarget(e.target);
    e.action->step(e.zeroStepUpdate == updates_ ? 0.f : dt);
    if (entries_[i].action && e.action->isDone()) stopEntry(i);
  }
  updating_ = false;

  // Releasing may destroy actions and, through what they own, nodes: those removals now release
  // at once, and only clear entries.
  std::vector<Action*> released;
  released.swap(releaseAfterStep_);
  for (Action* a : released)
    a->release();
  compact();
}

void ActionManager::compact() {
  if (dead_ == 0) return;
  std::erase_if(entries_, [](const Entry& e) { return e.action == nullptr; });
  dead_ = 0;
}

size_t ActionManager::size() const { return live_; }

} // namespace eng
