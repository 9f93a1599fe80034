/*
 * Detached workers sleep on one condition variable and share one mutex-guarded deque, which post
 * fills at either end and work empties from the front.
 */
#include "engine/core/WorkQueue.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace eng {

WorkQueue::WorkQueue(unsigned threads) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  threads = 0;
#endif
  threads_ = threads;
  for (unsigned i = 0; i < threads; ++i)
    std::thread([this] { work(); }).detach();
}

bool WorkQueue::post(std::function<void()> job, bool first) {
  if (threads_ == 0) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Jobs posted with `first` run newest first: A, then B, leaves B ahead of A.
    if (first)
      jobs_.push_front(std::move(job));
    else
      jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkQueue::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return !jobs_.empty(); });
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs with the mutex released, so the other workers keep taking jobs and a job may itself
    // call post without deadlock.
    job();
  }
}

unsigned usableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
    return unsigned(CPU_COUNT(&set));
#endif
  unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

} // namespace eng
