// The master bus loudness control: the pack's single sounds pass it untouched, steady loud play
// settles on the static curve, the gain moves smoothly and slowly, a regular beat does not make
// it pump, and input that is not a number does not upset it.
#include "engine/audio/Leveller.h"
#include "AudioTestSupport.h"
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using namespace audiotest;
using eng::audio::Leveller;
namespace audio = eng::audio;

namespace {

double db(double gain) { return 20 * std::log10(gain); }

// A 1 kHz tone on both channels whose loudness is `lufs` (K-weighting adds about 0.7 dB at
// 1 kHz, which the -0.691 of the loudness formula takes back off).
float amplitudeFor(double lufs) {
  return float(std::sqrt(std::pow(10.0, lufs / 10) / 2) * 1.41421356);
}

// Runs `seconds` of a tone through `l` in 10 ms blocks; `level(t)` gives its amplitude at time t.
// Returns the gain (dB) at the end of every block.
template <class Level>
std::vector<double> feed(Leveller& l, double seconds, Level level, double from = 0) {
  std::vector<double> gains;
  std::vector<float> block(480 * 2);
  size_t blocks = size_t(seconds * 100);
  for (size_t b = 0; b < blocks; ++b) {
    for (size_t i = 0; i < 480; ++i) {
      double t = from + double(b * 480 + i) / kRate;
      float v = level(t) * float(std::sin(2 * M_PI * 1000 * t));
      block[2 * i] = block[2 * i + 1] = v;
    }
    l.process(block.data(), 480);
    gains.push_back(db(l.gain()));
  }
  return gains;
}

} // namespace

TEST(Leveller, SteadyLoudPlaySettlesOnTheCurveAndQuietPlayIsUntouched) {
  struct Case {
    double lufs;
  };
  for (Case c : {Case{-40}, Case{-20}, Case{-14}, Case{-8}}) {
    Leveller l;
    float amp = amplitudeFor(c.lufs);
    std::vector<double> g = feed(l, 20, [&](double) { return amp; });
    float wanted = std::min(Leveller::curveDb(float(c.lufs)),
                            Leveller::curveDb(float(c.lufs), Leveller::kQuickThresholdLufs));
    EXPECT_NEAR(g.back(), wanted, 0.3) << c.lufs;
    if (c.lufs < Leveller::kThresholdLufs - Leveller::kKneeDb / 2) {
      EXPECT_EQ(l.minGain(), 1.0f) << c.lufs;
    }
  }
  // the curve: flat below the knee, continuous through it, kRatio dB in per dB out above it
  EXPECT_EQ(Leveller::curveDb(Leveller::kThresholdLufs - Leveller::kKneeDb / 2), 0.0f);
  float above = Leveller::kThresholdLufs + 10;
  EXPECT_NEAR(Leveller::curveDb(above + 4) - Leveller::curveDb(above),
              -4 * (1 - 1 / Leveller::kRatio), 1e-4);
  for (float x = -30; x < 0; x += 0.25f)
    ASSERT_NEAR(Leveller::curveDb(x + 0.01f), Leveller::curveDb(x), 0.01f) << x;
}

TEST(Leveller, TheGainFallsOverTenthsOfASecondAndRisesOverSeconds) {
  Leveller l;
  float loud = amplitudeFor(-6);
  // quiet, then 3 s loud, then quiet again
  std::vector<double> g = feed(l, 1, [](double) { return 0.01f; });
  std::vector<double> down = feed(
      l, 3, [&](double) { return loud; }, 1);
  std::vector<double> up = feed(
      l, 6, [](double) { return 0.01f; }, 4);
  double floor =
      std::min(Leveller::curveDb(-6), Leveller::curveDb(-6, Leveller::kQuickThresholdLufs));
  // a sudden loud crowd of notes is caught within a tenth of a second, but not in one step, and
  // the slow follower takes it the rest of the way over seconds
  double quickFloor = Leveller::curveDb(-6, Leveller::kQuickThresholdLufs);
  EXPECT_GT(down[0], quickFloor / 3);
  EXPECT_LT(down[10], quickFloor * 0.5);
  EXPECT_LT(down[290], floor * 0.9);
  // smooth: no 10 ms block moves the gain by more than 1.5 dB
  std::vector<double> all = g;
  all.insert(all.end(), down.begin(), down.end());
  all.insert(all.end(), up.begin(), up.end());
  for (size_t i = 1; i < all.size(); ++i)
    ASSERT_LT(std::fabs(all[i] - all[i - 1]), 1.5) << i;
  // the way back up is slow: half a second after the loud part the gain is still well down
  EXPECT_LT(up[50], floor * 0.7);
  EXPECT_GT(up.back(), floor * 0.25);
}

TEST(Leveller, ARegularBeatDoesNotMakeItPump) {
  // Loud notes four to a second (a song played back), each decaying over 200 ms.
  Leveller l;
  float loud = amplitudeFor(-8);
  auto beat = [&](double t) {
    double since = std::fmod(t, 0.25);
    return loud * float(std::exp(-since / 0.07));
  };
  std::vector<double> g = feed(l, 12, beat);
  double lo = 0, hi = -100;
  for (size_t i = 600; i < g.size(); ++i) // once it has settled (after 6 s)
    lo = std::min(lo, g[i]), hi = std::max(hi, g[i]);
  EXPECT_LT(lo, -1.0) << "the beat is loud enough to be turned down";
  EXPECT_LT(hi - lo, 1.0) << "the gain swings with the beat";
}

TEST(Leveller, NonFiniteInputDoesNotDisturbTheGain) {
  Leveller a, b;
  float amp = amplitudeFor(-10);
  std::vector<float> clean(2 * 4800), dirty;
  for (size_t i = 0; i < 4800; ++i)
    clean[2 * i] = clean[2 * i + 1] = amp * float(std::sin(i * 0.13));
  dirty = clean;
  dirty[2 * 100] = clean[2 * 100] = 0; // the same sample silent in one, NaN in the other
  dirty[2 * 100] = std::numeric_limits<float>::quiet_NaN();
  a.process(clean.data(), 4800);
  b.process(dirty.data(), 4800);
  EXPECT_EQ(a.gain(), b.gain());
  EXPECT_TRUE(std::isfinite(b.gain()));
}

// The pack's single sounds, each alone on the game's master bus: the loudness control leaves every
// one of them (a note, a pluck or a strum, a drum, a word, a call, a vehicle) within 0.5 dB. The
// music loops are not single sounds and are left out.
class OneSound : public AudioTest {};

TEST_F(OneSound, PassesTheLoudnessControlWithinHalfADecibel) {
  ASSERT_TRUE(std::filesystem::exists(std::string(PIPIT_ASSET_DIR) + "/Piano_white1.mp3"))
      << "no asset pack at " << PIPIT_ASSET_DIR;
  eng::files::setSearchPaths({dir_, PIPIT_ASSET_DIR});
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(PIPIT_ASSET_DIR)) {
    std::string name = entry.path().filename().string();
    bool loop = name.rfind("KeyMusic", 0) == 0 || name == "background_music.mp3";
    if (entry.path().extension() == ".mp3" && !loop) files.push_back(name);
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 200u); // the whole pack, not a part of it
  audio::Mixer& mixer = audio::AudioSystem::instance().mixer();
  double worst = 0;
  std::string loudest;
  for (const std::string& file : files) {
    audio::shutdown(); // back to a fresh bus, loudness control on
    ASSERT_TRUE(audio::init(audio::Output::Headless));
    audio::playEffect(file);
    frames(240); // 4 s, past the end of the longest (3.7 s)
    double down = db(mixer.levellerMinGain());
    if (down < worst) {
      worst = down;
      loudest = file;
    }
    EXPECT_GT(down, -0.5) << file;
  }
  std::printf("single sounds: the loudness control took at most %.2f dB (%s)\n", -worst,
              loudest.c_str());
}
