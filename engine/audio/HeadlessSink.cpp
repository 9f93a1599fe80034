#include "engine/audio/HeadlessSink.h"

#include <cmath>

namespace eng::audio {
namespace {
constexpr size_t kBlockFrames = 1024;
} // namespace

HeadlessSink::HeadlessSink(Mixer& mixer) : mixer_(mixer), block_(kBlockFrames * kChannels) {}

void HeadlessSink::advance(double seconds, const std::function<void()>& refill) {
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
  // Rounding the running total (not each step) carries the fractions: 60 steps of 1/60 s mix
  // exactly 48000 frames, and no step drifts the total by more than half a frame.
  seconds_ += seconds;
  uint64_t target = uint64_t(std::llround(seconds_ * kRate));
  while (mixed_ < target) {
    size_t n = size_t(std::min<uint64_t>(kBlockFrames, target - mixed_));
    if (refill) refill();
    mixer_.mix(block_.data(), n);
    wav_.write(block_.data(), n);
    mixed_ += n;
  }
}

bool HeadlessSink::startWav(const std::string& path) { return wav_.open(path); }

} // namespace eng::audio
