// A few threads that take jobs in the order they are posted (or a job first, ahead of the rest).
// The image decoders and the effects' decoder run on one each. Made once and never destroyed:
// its threads may still wait for work when the process exits. With no threads (a browser build
// without them) nothing is posted and `threads()` says 0, so the caller does the job itself.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace eng {

class WorkQueue {
public:
  // Starts `threads` detached workers (none where the build has no threads).
  explicit WorkQueue(unsigned threads);
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // Queues `job` at the back, or at the front when `first`; false (and nothing queued) when
  // there is no worker to take it.
  bool post(std::function<void()> job, bool first = false);
  unsigned threads() const { return threads_; }

private:
  void work();
  unsigned threads_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
};

// The processors this process may run on (its CPU affinity where the system tells it), at least 1.
unsigned usableCores();

} // namespace eng
