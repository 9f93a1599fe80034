// The master bus limiter: a look-ahead peak limiter on the stereo mix, with a hard ceiling behind
// it. The output is the input delayed by kLookaheadFrames; where the input would rise above the
// threshold the gain has already come down, smoothly, over the look-ahead before that sample, and
// recovers over the release afterwards. Both channels share one gain so the stereo image stays.
//
// The gain at a sample is at most threshold / peak of the whole look-ahead window around it, so
// the limiter alone keeps every output sample at or below the threshold; the ceiling only catches
// what floating-point rounding or a non-finite input could leave. Internal to engine/audio; used
// under the mixer's lock.
#pragma once

#include "engine/audio/Format.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::audio {

class Limiter {
public:
  static constexpr int kLookaheadFrames = 144; // 3 ms
  static constexpr float kThreshold = 0.9f;    // about -0.9 dBFS
  static constexpr float kCeiling = 0.97f;
  static constexpr float kReleaseSeconds = 0.08f;

  Limiter();

  // Limits `frames` interleaved stereo frames in place (the output lags the input by
  // kLookaheadFrames).
  void process(float* stereo, size_t frames);
  // Forgets the delayed audio and the gain (silence, full gain).
  void reset();

  // Since the last resetStats(): the smallest gain applied (1 when nothing was limited) and how
  // many samples the ceiling had to clamp.
  float minGain() const { return minGain_; }
  uint64_t ceilingHits() const { return ceilingHits_; }
  void resetStats();

private:
  static constexpr int kWindow = kLookaheadFrames + 1;
  // Ring of the delayed frames and of the gain each input frame needs on its own.
  std::vector<float> delay_;
  std::vector<float> need_;
  // Monotonic queue of window minima over `need_` (indices into the ring, oldest first).
  std::vector<int> queue_;
  int queueHead_ = 0;
  int queueSize_ = 0;
  // Running mean of the window minima over the last kWindow frames.
  std::vector<float> minima_;
  double minimaSum_ = 0;
  int pos_ = 0;
  float gain_ = 1.0f;
  float release_;
  float minGain_ = 1.0f;
  uint64_t ceilingHits_ = 0;
};

} // namespace eng::audio
