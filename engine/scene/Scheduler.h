// Scheduled callbacks: per-frame updates of nodes, then timed callbacks, in the order they were
// scheduled. Timed callbacks carry left-over time, so an interval of 0.1 s fires ten times in a
// second of 1/60 s frames. Callbacks of a paused target wait. Engine thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
  using Callback = std::function<void(float dt)>;
  // times = total number of calls (0xffffffff: endless); delay before the first call.
  void schedule(Callback fn, Node* target, const std::string& key, float interval, unsigned times,
                float delay, bool paused);
  void unschedule(const std::string& key, Node* target);
  void unscheduleAllForTarget(Node* target);
  bool isScheduled(const std::string& key, const Node* target) const;
  void scheduleUpdate(Node* target, bool paused);
  void unscheduleUpdate(Node* target);
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  // Node updates, then timed callbacks.
  void update(float dt);
  void unscheduleAll();

private:
  struct Timer {
    Callback fn;
    Node* target;
    std::string key;
    float interval;
    unsigned remaining;
    float delay;
    float elapsed;
    bool paused;
    bool dead;
    bool started; // the first call (after the delay) has happened
  };
  struct Update {
    Node* target;
    bool paused;
    bool dead;
  };
  std::vector<Timer> timers_;
  std::vector<Update> updates_;
  bool updating_ = false;
};

} // namespace eng
