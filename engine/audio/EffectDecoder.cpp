#include "engine/audio/EffectDecoder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace eng::audio {

struct PendingEffect::Job {
  Bytes bytes;
  std::atomic<bool> claimed{false};
  std::atomic<bool> done{false};
  std::promise<DecodedEffect> result;
  std::future<DecodedEffect> future = result.get_future();
  // Decodes unless someone else already has.
  void run() {
    if (claimed.exchange(true)) return;
    DecodedEffect out;
    out.pcm = Pcm::decode(std::move(bytes), out.error);
    result.set_value(std::move(out));
    done.store(true);
  }
};

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorker = false;
#else
constexpr bool kWorker = true;
#endif

// One thread taking decodes in order: effects are short, and one worker keeps the cores free
// for the image decoders. Made on first use and never destroyed, as it may still be waiting for
// work when the process exits.
class EffectWorker {
public:
  static EffectWorker& instance() {
    static auto* worker = new EffectWorker();
    return *worker;
  }
  void post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

private:
  EffectWorker() {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    std::thread([this] { work(); }).detach();
#endif
  }
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
};

} // namespace

bool PendingEffect::decodesAhead() { return kWorker; }

PendingEffect::PendingEffect(Bytes bytes) : job_(std::make_shared<Job>()) {
  job_->bytes = std::move(bytes);
  if (kWorker) EffectWorker::instance().post([job = job_] { job->run(); });
}

bool PendingEffect::ready() const { return job_ && job_->done.load(); }

DecodedEffect PendingEffect::take() {
  if (!job_) return {};
  job_->run();
  DecodedEffect decoded = job_->future.get();
  job_.reset();
  return decoded;
}

void PendingEffect::cancel() {
  if (!job_) return;
  // Claimed here, the worker skips it; claimed there, the worker finishes and the result goes
  // with the last reference.
  job_->claimed.exchange(true);
  job_.reset();
}

} // namespace eng::audio
