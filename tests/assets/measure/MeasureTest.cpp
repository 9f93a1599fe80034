// The generator's and the pack test's meters against signals whose answers are known: a sine's
// loudness and true peak, a short sound measured as one gating block, the pitch of slightly
// mistuned tones, and DC.
#include "tools/assetgen/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 44100;

std::vector<float> sine(double freq, double amp, double seconds, double offset = 0) {
  std::vector<float> out(size_t(seconds * kRate));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = float(offset + amp * std::sin(2 * M_PI * freq * double(i) / kRate));
  return out;
}

} // namespace

TEST(Measure, ASineReadsItsLoudnessAndTruePeak) {
  // A full-scale 1 kHz sine in one channel reads -3.01 LUFS; every halving takes 6.02 off.
  struct Case {
    double amp, lufs, truePeak;
  };
  for (Case c : {Case{1.0, -3.01, 0.0}, Case{0.1, -23.01, -20.0}, Case{0.5, -9.03, -6.02}}) {
    assetgen::Loudness l = assetgen::measureLoudness(sine(1000, c.amp, 3.0), kRate);
    EXPECT_NEAR(l.lufs, c.lufs, 0.1) << c.amp;
    EXPECT_NEAR(l.truePeak, c.truePeak, 0.1) << c.amp;
    EXPECT_NEAR(l.samplePeak, c.amp, 1e-3) << c.amp;
  }
  // true peak sees between the samples: a quarter-rate sine sampled at 45 degrees off its peaks
  std::vector<float> between(kRate * 2);
  for (size_t i = 0; i < between.size(); ++i)
    between[i] = float(0.5 * std::sin(M_PI / 2 * double(i) + M_PI / 4));
  assetgen::Loudness l = assetgen::measureLoudness(between, kRate);
  EXPECT_NEAR(l.samplePeak, 0.5 * std::sqrt(0.5), 1e-3);
  EXPECT_GT(l.truePeak, 20 * std::log10(0.5) - 0.6);
}

TEST(Measure, AShortSoundIsOneBlockAndSilenceHasNoLoudness) {
  // 0.1 s of a sine measured as a 0.4 s block: a quarter of the energy, 6 LU under the long one
  assetgen::Loudness shortOne = assetgen::measureLoudness(sine(1000, 0.5, 0.1), kRate);
  EXPECT_NEAR(shortOne.lufs, -9.03 - 6.02, 0.2);
  assetgen::Loudness silent = assetgen::measureLoudness(std::vector<float>(kRate, 0.0f), kRate);
  EXPECT_LT(silent.lufs, -70);
}

TEST(Measure, PitchFindsMistunedNotesToATenthOfACent) {
  struct Case {
    double expected, actual;
  };
  const Case cases[] = {
      {523.25, 528.2},                             // a guitar C5 17 cents sharp
      {261.63, 261.63 * std::pow(2, 8 / 1200.0)},  // 8 cents sharp
      {440.0, 440.0 * std::pow(2, -2.5 / 1200.0)}, // 2.5 cents flat
      {329.63, 329.63},
  };
  for (const Case& c : cases) {
    // with a decaying envelope and an octave above, as a plucked note has
    std::vector<float> s(kRate);
    for (size_t i = 0; i < s.size(); ++i) {
      double t = double(i) / kRate;
      s[i] = float(std::exp(-3 * t) * (0.6 * std::sin(2 * M_PI * c.actual * t) +
                                       0.3 * std::sin(2 * M_PI * 2 * c.actual * t)));
    }
    double got = assetgen::measurePitch(s, kRate, c.expected, 0.05, 0.7);
    EXPECT_NEAR(1200 * std::log2(got / c.actual), 0.0, 0.1) << c.actual;
  }
  EXPECT_EQ(assetgen::measurePitch(std::vector<float>(kRate, 0.0f), kRate, 440, 0.05, 0.7), 0.0);
}

TEST(Measure, MeanShowsAnOffset) {
  std::vector<float> s = sine(440, 0.5, 1.0, 0.08);
  EXPECT_NEAR(assetgen::meanOf(s, 0, s.size()), 0.08, 1e-3);
  EXPECT_NEAR(assetgen::meanOf(s, s.size() - 10, 100), assetgen::meanOf(s, s.size() - 10, 10),
              1e-9); // clipped to the sound
  EXPECT_EQ(assetgen::meanOf(s, s.size(), 10), 0.0);
}

TEST(Measure, VoicePitchIsTheMedianOfTheVoicedFrames) {
  // a buzzy voiced tone at 230 Hz with a quiet gap and a noise burst that must not count
  std::vector<float> s;
  for (double f : {230.0, 0.0, 230.0}) {
    std::vector<float> part(size_t(0.3 * kRate));
    uint32_t n = 7;
    for (size_t i = 0; i < part.size(); ++i) {
      double t = double(i) / kRate, v = 0;
      for (int k = 1; k <= 6 && f > 0; ++k)
        v += std::sin(2 * M_PI * f * k * t) / k;
      n = n * 1664525u + 1013904223u;
      part[i] = float(f > 0 ? 0.3 * v : 0.002 * (double(n >> 8) / double(1 << 24) - 0.5));
    }
    s.insert(s.end(), part.begin(), part.end());
  }
  EXPECT_NEAR(assetgen::medianVoicePitch(s, kRate), 230.0, 3.0);
  EXPECT_EQ(assetgen::medianVoicePitch(std::vector<float>(kRate, 0.0f), kRate), 0.0);
}
