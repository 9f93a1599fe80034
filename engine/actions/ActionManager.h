// Runs the actions of all nodes: one list in the order the actions were started.
//
// Actions of a paused target (a node not in a running scene) keep their place but do not step.
// Actions started while the manager steps wait for the next frame. Engine thread only.
#pragma once

#include <cstddef>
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
  size_t size() const;

private:
  struct Entry {
    Action* action; // null once removed
    Node* target;
    bool paused;
  };
  void stopEntry(size_t index);
  void compact();
  std::vector<Entry> entries_;
  bool updating_ = false;
};

} // namespace eng
