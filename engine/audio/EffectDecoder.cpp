#include "engine/audio/EffectDecoder.h"

#include "engine/core/WorkQueue.h"

#include <atomic>
#include <future>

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

// One thread taking decodes in order: effects are short, and one worker keeps the cores free for
// the image decoders. None in a browser build without threads: the taker decodes.
WorkQueue& effectQueue() {
  static auto* queue = new WorkQueue(1);
  return *queue;
}

} // namespace

bool PendingEffect::decodesAhead() { return effectQueue().threads() > 0; }

PendingEffect::PendingEffect(Bytes bytes) : job_(std::make_shared<Job>()) {
  job_->bytes = std::move(bytes);
  effectQueue().post([job = job_] { job->run(); });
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
