/*
 * Turns the mix down when it stays loud, working in place with feedback only from past samples.
 * process() filters each frame and adds its power to a sum that control() consumes once per kBlock
 * frames to choose the next gain. control() only sets a per-frame step, which process() then
 * walks, so a decision reaches the output over the following block.
 */
#include "engine/audio/Leveller.h"

#include "engine/audio/Format.h"

#include <algorithm>
#include <cmath>

namespace eng::audio {
namespace {

// The K-weighting filters of ITU-R BS.1770 for 48 kHz: a high shelf (+4 dB above about 1.5 kHz,
// the head's effect) and a high-pass at about 38 Hz.
constexpr double kShelf[5] = {1.53512485958697, -2.69169618940638, 1.19839281085285,
                              -1.69065929318241, 0.73248077421585};
constexpr double kHighPass[5] = {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};

// Share of the remaining distance to cover per update, with `rate` updates a second. Blocks of 480
// frames give 100 updates a second, so a 0.01 s time constant covers about 63% each time and a 2 s
// one about 0.5%.
double onePole(double seconds, double rate) { return 1.0 - std::exp(-1.0 / (seconds * rate)); }

} // namespace

Leveller::Leveller()
    : rise_(onePole(kRiseSeconds, double(kRate) / kBlock)),
      fall_(onePole(kFallSeconds, double(kRate) / kBlock)),
      quickRise_(onePole(kQuickRiseSeconds, double(kRate) / kBlock)),
      quickFall_(onePole(kQuickFallSeconds, double(kRate) / kBlock)),
      attack_(float(onePole(kAttackSeconds, double(kRate) / kBlock))),
      release_(float(onePole(kReleaseSeconds, double(kRate) / kBlock))) {
  static_assert(kRate == 48000, "the K-weighting coefficients are for 48 kHz");
  reset();
}

void Leveller::reset() {
  for (int c = 0; c < 2; ++c) {
    // The filter memories z1 and z2 are left out of the list, so they return to zero along with
    // the coefficients.
    shelf_[c] = {kShelf[0], kShelf[1], kShelf[2], kShelf[3], kShelf[4]};
    highPass_[c] = {kHighPass[0], kHighPass[1], kHighPass[2], kHighPass[3], kHighPass[4]};
  }
  sum_ = 0;
  inBlock_ = 0;
  power_ = quick_ = 0;
  gainDb_ = 0;
  gain_ = 1;
  step_ = 0;
  minGain_ = 1;
}

float Leveller::curveDb(float lufs, float threshold) {
  float over = lufs - threshold;
  float slope = 1.0f - 1.0f / kRatio;
  if (over <= -kKneeDb / 2) return 0.0f;
  if (over < kKneeDb / 2) { // the knee: a quadratic that meets both straight parts smoothly
    float in = over + kKneeDb / 2;
    return -slope * in * in / (2 * kKneeDb);
  }
  // For example, -14 against a threshold of -24 is 10 dB over and gives -9.5 dB, leaving 0.5 dB of
  // the excess.
  return -slope * over;
}

void Leveller::control() {
  double mean = sum_ / kBlock;
  power_ += (mean - power_) * (mean > power_ ? rise_ : fall_);
  quick_ += (mean - quick_) * (mean > quick_ ? quickRise_ : quickFall_);
  sum_ = 0;
  inBlock_ = 0;
  // The floor keeps log10 away from zero on silence; -120 lies far below both knees, so it asks
  // for no reduction.
  auto lufs = [](double power) {
    return power > 1e-12 ? float(-0.691 + 10 * std::log10(power)) : -120.0f;
  };
  float wanted = std::min(curveDb(lufs(power_)), curveDb(lufs(quick_), kQuickThresholdLufs));
  gainDb_ += (wanted - gainDb_) * (wanted < gainDb_ ? attack_ : release_);
  float next = std::pow(10.0f, gainDb_ / 20);
  step_ = (next - gain_) / kBlock;
}

void Leveller::process(float* stereo, size_t frames) {
  for (size_t f = 0; f < frames; ++f) {
    float* io = stereo + f * 2;
    for (int c = 0; c < 2; ++c) {
      // A NaN would stay in the filter memories and spoil every later measurement, so the detector
      // hears zero instead.
      double x = std::isfinite(io[c]) ? double(io[c]) : 0.0;
      double k = highPass_[c].run(shelf_[c].run(x));
      sum_ += k * k;
    }
    gain_ += step_;
    // The step is added before this call, so it is applied exactly kBlock times and the gain has
    // reached its target when control() plans the next ramp.
    if (++inBlock_ == kBlock) control();
    io[0] *= gain_;
    io[1] *= gain_;
    minGain_ = std::min(minGain_, gain_);
  }
}

} // namespace eng::audio
