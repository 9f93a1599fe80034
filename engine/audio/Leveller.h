// The master bus loudness control, ahead of the limiter: a slow gain that follows how loud the
// mix has been over the last few hundred milliseconds, so a child drumming or sweeping over the
// keys is brought down smoothly while one note at a time passes unchanged. The limiter behind it
// still catches the peaks; this one keeps the loudness even.
//
// The detector is a loudness follower: the mix K-weighted (the two filters of ITU-R BS.1770 at
// 48 kHz), its power summed over both channels and averaged over blocks of kBlock frames, and the
// block means followed by two one-pole means (averaging first keeps a tone's ripple from biasing
// these uneven followers upwards): a slow one that rises over kRiseSeconds and falls over
// kFallSeconds, for play that goes on and on, and a quick one (kQuickRiseSeconds,
// kQuickFallSeconds) for a sudden crowd of notes, a swipe over the keys. Above kThresholdLufs on
// the slow one, or kQuickThresholdLufs on the quick one (each with a soft knee), every kRatio dB
// of loudness gives one dB out; the larger of the two reductions is wanted. The thresholds sit
// where every single sound of the pack is left within half a decibel (the generator sets each
// group's level to stay under them, assets/manifest/sounds.txt). The gain moves towards what is
// wanted over kAttackSeconds down and kReleaseSeconds back up, so a steady song settles on one gain
// instead of pumping with its beats. No look-ahead, no delay: the output is the input times the
// gain. Pure arithmetic on the samples, so a headless run gives the same output every time.
// Internal to engine/audio; used under the mixer's lock.
#pragma once

#include <cstddef>

namespace eng::audio {

class Leveller {
public:
  static constexpr float kThresholdLufs = -24.0f;
  static constexpr float kKneeDb = 4.0f;
  static constexpr float kRatio = 20.0f;
  static constexpr float kRiseSeconds = 2.0f;
  static constexpr float kFallSeconds = 1.0f;
  static constexpr float kQuickThresholdLufs = -12.0f;
  static constexpr float kQuickRiseSeconds = 0.05f;
  static constexpr float kQuickFallSeconds = 0.3f;
  static constexpr float kAttackSeconds = 0.01f;
  static constexpr float kReleaseSeconds = 2.0f;
  // The gain is recomputed every kBlock frames (10 ms) and ramped linearly over the next block.
  static constexpr int kBlock = 480;

  Leveller();

  // Scales `frames` interleaved stereo frames in place.
  void process(float* stereo, size_t frames);
  // Forgets the loudness heard (silence, full gain).
  void reset();

  // The gain now and the smallest since the last resetStats() (1 when nothing was turned down).
  float gain() const { return gain_; }
  float minGain() const { return minGain_; }
  void resetStats() { minGain_ = gain_; }

  // The gain (dB, at most 0) for a detector loudness of `lufs` with the knee round `threshold`.
  static float curveDb(float lufs, float threshold = kThresholdLufs);

private:
  struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x) {
      double y = b0 * x + z1;
      z1 = b1 * x - a1 * y + z2;
      z2 = b2 * x - a2 * y;
      return y;
    }
  };
  void control();

  Biquad shelf_[2];
  Biquad highPass_[2];
  double sum_ = 0;   // K-weighted power of both channels summed over the block so far
  int inBlock_ = 0;  // frames of the block so far
  double power_ = 0; // the block means followed slowly
  double quick_ = 0; // and quickly
  double rise_, fall_, quickRise_, quickFall_;
  float attack_, release_;
  float gainDb_ = 0; // smoothed gain at the last control step
  float gain_ = 1;   // linear gain applied to the current frame
  float step_ = 0;   // per-frame change of gain_ over this block
  float minGain_ = 1;
};

} // namespace eng::audio
