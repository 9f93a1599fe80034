// The master limiter on its own: what passes untouched, how a peak is turned down ahead of time
// and let back up, and what happens to input that is not a number.
#include "engine/audio/Limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using eng::audio::Limiter;

namespace {

constexpr size_t kLead = Limiter::kLookaheadFrames;

// Interleaved stereo: `mono` on both sides.
std::vector<float> stereo(const std::vector<float>& mono) {
  std::vector<float> out;
  for (float v : mono)
    out.insert(out.end(), {v, v});
  return out;
}

std::vector<float> run(std::vector<float> frames, Limiter& limiter, size_t block = 480) {
  for (size_t at = 0; at < frames.size() / 2; at += block)
    limiter.process(frames.data() + 2 * at, std::min(block, frames.size() / 2 - at));
  return frames;
}

} // namespace

TEST(Limiter, QuietInputPassesUnchangedOnlyDelayed) {
  std::vector<float> in;
  for (int i = 0; i < 4800; ++i)
    in.push_back(0.85f * float(std::sin(i * 0.07)));
  Limiter limiter;
  std::vector<float> out = run(stereo(in), limiter, 333);
  for (size_t i = 0; i < kLead; ++i)
    ASSERT_EQ(out[2 * i], 0.0f) << i;
  for (size_t i = kLead; i < in.size(); ++i)
    ASSERT_EQ(out[2 * i], in[i - kLead]) << i; // bit for bit
  EXPECT_EQ(limiter.minGain(), 1.0f);
}

TEST(Limiter, APeakIsTurnedDownAheadAndReleasedAfter) {
  // A quiet bed with one loud spike at frame 2000 (on the left only: both sides share the gain).
  struct Case {
    float spike;
  };
  for (Case c : {Case{1.2f}, Case{4.0f}, Case{50.0f}}) {
    std::vector<float> in(2 * 30000, 0.0f);
    for (size_t i = 0; i < 30000; ++i)
      in[2 * i] = in[2 * i + 1] = 0.3f;
    in[2 * 2000] = c.spike;
    Limiter limiter;
    std::vector<float> out = run(in, limiter);
    auto gainAt = [&](size_t frame) { return out[2 * (frame + kLead) + 1] / 0.3f; };
    // at the spike: exactly down to the threshold, and the right side follows the left
    EXPECT_NEAR(out[2 * (2000 + kLead)], Limiter::kThreshold, 1e-5) << c.spike;
    EXPECT_NEAR(gainAt(2000), Limiter::kThreshold / c.spike, 1e-4) << c.spike;
    // untouched until the look-ahead before it, then a ramp that never steps up
    EXPECT_FLOAT_EQ(gainAt(2000 - kLead - 1), 1.0f);
    for (size_t f = 2000 - kLead; f < 2000; ++f)
      ASSERT_LE(gainAt(f), gainAt(f - 1) + 1e-6f) << f;
    // back to within 1 % of full gain a few release times later, never above it
    EXPECT_GT(gainAt(2000 + 6 * size_t(Limiter::kReleaseSeconds * 48000)), 0.99f);
    for (size_t f = 0; f + kLead < 30000; ++f)
      ASSERT_LE(gainAt(f), 1.0f + 1e-6f) << f;
    EXPECT_NEAR(limiter.minGain(), Limiter::kThreshold / c.spike, 1e-4);
    EXPECT_EQ(limiter.ceilingHits(), 0u);
  }
}

TEST(Limiter, NoOutputSampleAboveTheThresholdWhateverTheInput) {
  // Bursts of noise-like sums far above full scale, changing every few frames.
  std::vector<float> in;
  uint32_t s = 12345;
  for (int i = 0; i < 48000; ++i) {
    s = s * 1664525u + 1013904223u;
    float level = (i / 700) % 3 == 0 ? 6.0f : 0.2f;
    in.push_back(level * (float(s >> 8) / float(1 << 24) * 2 - 1));
  }
  Limiter limiter;
  std::vector<float> out = run(stereo(in), limiter, 97);
  float worst = 0;
  for (float v : out)
    worst = std::max(worst, std::fabs(v));
  EXPECT_LE(worst, Limiter::kThreshold * (1 + 1e-6f));
  EXPECT_EQ(limiter.ceilingHits(), 0u);
}

TEST(Limiter, NonFiniteInputBecomesSilenceNotNoise) {
  std::vector<float> in(2 * 1000, 0.5f);
  in[2 * 100] = std::numeric_limits<float>::quiet_NaN();
  in[2 * 101 + 1] = std::numeric_limits<float>::infinity();
  Limiter limiter;
  std::vector<float> out = run(in, limiter);
  for (float v : out)
    ASSERT_TRUE(std::isfinite(v));
  EXPECT_EQ(out[2 * (100 + kLead)], 0.0f);
  EXPECT_EQ(out[2 * (101 + kLead) + 1], 0.0f);
  EXPECT_EQ(out[2 * (102 + kLead)], 0.5f);
}

TEST(Limiter, ResetForgetsTheDelayedAudioAndTheGain) {
  std::vector<float> loud(2 * 500, 3.0f);
  Limiter limiter;
  run(loud, limiter);
  limiter.reset();
  EXPECT_EQ(limiter.minGain(), 1.0f);
  std::vector<float> quiet(2 * 500, 0.25f);
  std::vector<float> out = run(quiet, limiter);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[2 * kLead], 0.25f);
}
