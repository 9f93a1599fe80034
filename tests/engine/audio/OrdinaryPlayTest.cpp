// The master bus in ordinary play, with the pack's own sounds: quick runs of notes, a drum roll
// over a rhythm track and a run of song keys never reach full scale, and the limiter only has to
// turn them down a little.
#include "AudioTestSupport.h"
#include "engine/audio/AudioSystem.h"

#include <functional>

using namespace audiotest;
namespace audio = eng::audio;

namespace {

struct Play {
  const char* name;
  // (file, seconds from the start) for every effect; music under them when `music` is set
  std::vector<std::pair<std::string, double>> effects;
  const char* music;
  double seconds;
};

std::vector<std::pair<std::string, double>> run(const char* pattern, int first, int last,
                                                double every) {
  std::vector<std::pair<std::string, double>> out;
  for (int k = first; k <= last; ++k)
    out.emplace_back(eng::format(pattern, k), (k - first) * every);
  return out;
}

const Play kPlays[] = {
    {"four trumpet valves 0.1 s apart", run("Trumpet_%d.mp3", 1, 4, 0.1), nullptr, 1.6},
    {"an eight-key piano swipe in eight frames", run("Piano_white%d.mp3", 1, 8, kFrame), nullptr,
     1.6},
    {"a drum roll of ten hits in a second over a rhythm track", run("Drum_key%d.mp3", 1, 10, 0.1),
     "KeyMusic1.mp3", 2.5},
    {"the eight song keys in a row", run("Level_key%d.mp3", 1, 8, 0.12), nullptr, 2.0},
    {"guitar strings strummed down the neck", run("Guitar_Tar%d.mp3", 1, 8, 0.08), nullptr, 2.2},
};

class OrdinaryPlay : public AudioTest {
protected:
  void SetUp() override {
    AudioTest::SetUp();
    ASSERT_TRUE(std::filesystem::exists(std::string(PIPIT_ASSET_DIR) + "/Trumpet_1.mp3"))
        << "no asset pack at " << PIPIT_ASSET_DIR;
    eng::files::setSearchPaths({dir_, PIPIT_ASSET_DIR});
  }
};

} // namespace

TEST_F(OrdinaryPlay, NoSampleReachesFullScaleAndTheLimiterWorksLightly) {
  for (const Play& p : kPlays) {
    audio::shutdown();
    ASSERT_TRUE(audio::init(audio::Output::Headless));
    ASSERT_TRUE(audio::startWav(path("heard.wav")));
    audio::Mixer& mixer = audio::AudioSystem::instance().mixer();
    mixer.resetLimiterStats();
    if (p.music) audio::playMusic(p.music, false);
    size_t next = 0;
    int frames = int(p.seconds / kFrame);
    for (int f = 0; f < frames; ++f) {
      while (next < p.effects.size() && p.effects[next].second <= f * kFrame + 1e-9)
        audio::playEffect(p.effects[next++].first);
      audio::advance(kFrame);
    }
    std::vector<float> h = heard();
    double top = peak(h, 0, h.size() / 2);
    EXPECT_LT(top, 0.99) << p.name;
    EXPECT_GT(top, 0.1) << p.name << ": nothing heard";
    // at most 3 dB of gain reduction, and nothing left for the hard ceiling
    EXPECT_GT(mixer.limiterMinGain(), 0.707f) << p.name;
    EXPECT_EQ(mixer.limiterCeilingHits(), 0u) << p.name;
    std::printf("%-58s peak %.3f (%.2f dBFS), limiter down to %.2f dB\n", p.name, top,
                20 * std::log10(top), 20 * std::log10(mixer.limiterMinGain()));
  }
}
