// Actions: timed changes of a node (move, scale, fade, ...) and the combinators that chain them.
//
// An action is started on a target by Node::runAction and stepped once per frame by the action
// manager, in the order the actions were started. Time left over when an interval ends carries
// into the next one of a sequence or repeat (progress is computed from the total elapsed time).
// `stop()` is the stop hook: it runs exactly once for a started action, however it stops (it ran
// out, Node::stopAllActions, removal with clean-up, or an enclosing action moving past it).
// Ownership: the action manager retains running actions; combinators retain their children.
// Actions do not retain their target. WARNING: a stop hook may run from the target's destructor
// (Node's part only is left then), so a hook must not call into a subclass of its target.
#pragma once

#include "engine/core/Ref.h"

#include <tuple>

namespace eng {

class Node;

class Action : public Ref {
public:
  static constexpr int kInvalidTag = -1;

  // A fresh copy that has not started.
  virtual Action* clone() const = 0;
  // The opposite action where one exists; otherwise a clone.
  virtual Action* reverse() const { return clone(); }

  // Binds the action to its target and resets its clock. Overrides call the base first.
  virtual void startWithTarget(Node* target);
  // The stop hook. Overrides call the base (which clears the target).
  virtual void stop();
  // Advances by dt seconds.
  virtual void step(float dt) = 0;
  // Applies progress t (0..1; easing may overshoot).
  virtual void update(float t) {}
  virtual bool isDone() const { return true; }

  bool isStarted() const { return started_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

protected:
  Action() = default;
  // Changes at every start and stop. A combinator notes it before calling into a child and returns
  // at once when it changed: a child (a call-back, remove-self) may have stopped or restarted it.
  unsigned runId() const { return runId_; }

  Node* target_ = nullptr;
  bool started_ = false;
  int tag_ = kInvalidTag;

private:
  unsigned runId_ = 0;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
  // Narrowed, so combinators can copy and reverse their children as finite actions.
  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override { return clone(); }
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }

protected:
  float duration_ = 0;
};

// Runs over its duration; progress = elapsed / duration, from the total elapsed time, so no
// rounding builds up frame by frame. A zero duration completes on the first step.
class ActionInterval : public FiniteTimeAction {
public:
  // Slack when comparing times: far below a frame, above the rounding of summed frame times.
  static constexpr float kTimeEpsilon = 1e-5f;

  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override { return clone(); }

  // A negative or NaN duration counts as zero.
  bool initWithDuration(float duration);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;

protected:
  float elapsed_ = 0;

private:
  double clock_ = 0; // elapsed_ kept in double, so long actions end on the right frame
};

// Happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
  ActionInstant* clone() const override = 0;
  ActionInstant* reverse() const override { return clone(); }
  void step(float dt) override;
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  // For an instant with no parameter: there is nothing to set up or to copy.
  bool init() { return true; }
  std::tuple<> params() const { return {}; }

protected:
  bool done_ = false;
};

} // namespace eng
