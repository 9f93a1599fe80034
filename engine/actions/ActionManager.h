// Runs the actions of all nodes: one list in the order the actions were started.
//
// Actions of a paused target (a node not in a running scene) keep their place but do not step.
// An action's clock starts in the frame it is started in: started outside the manager's update,
// its first step there counts zero time; started while the manager steps, it waits for the next
// frame. An action removed while the
// manager steps is stopped at once and released after the step, so an action may remove itself,
// its target or any other action from inside its own update. Every started action gets its stop
// hook exactly once, then is released. Targets are not retained, except for the duration of their
// action's step. Engine thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
  ~ActionManager();
  // Retains the action and starts it on the target.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  // Steps every live action once; finished ones are stopped and dropped.
  void update(float dt);
  // Live (started, not finished) actions of all targets.
  size_t size() const;

private:
  struct Entry {
    Action* action; // null once removed
    Node* target;
    bool paused;
    // The update whose step counts zero time: the one in the frame the action started in, when
    // it started outside an update (input, a scheduled callback, a scene build). One started
    // during an update waits for the next, which steps it a full frame; either way an action
    // started in frame N has run dt at the end of frame N + 1.
    uint64_t zeroStepUpdate;
  };
  // Clears the entry, calls the stop hook, then releases the action (after the step when stepping).
  void stopEntry(size_t index);
  void compact();
  std::vector<Entry> entries_;
  // Live actions per target: most nodes have none, so their clean-up costs one look-up.
  std::unordered_map<const Node*, size_t> perTarget_;
  size_t live_ = 0;
  size_t dead_ = 0; // cleared entries not compacted yet
  std::vector<Action*> releaseAfterStep_;
  bool updating_ = false;
  uint64_t updates_ = 0; // update() calls so far
};

} // namespace eng
