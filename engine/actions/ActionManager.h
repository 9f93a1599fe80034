// Runs the actions of all nodes: one list in the order the actions were started.
//
// Actions of a paused target (a node not in a running scene) keep their place but do not step.
// Actions started while the manager steps wait for the next frame. An action removed while the
// manager steps is stopped at once and released after the step, so an action may remove itself,
// its target or any other action from inside its own update. Every started action gets its stop
// hook exactly once, then is released. Targets are not retained, except for the duration of their
// action's step. Engine thread only.
#pragma once

#include <cstddef>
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
};

} // namespace eng
