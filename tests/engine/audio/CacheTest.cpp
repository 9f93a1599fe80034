// The effect cache: bounded by bytes, least recently used out first, and a sound evicted while
// it plays keeps playing.
#include "AudioTestSupport.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/EffectCache.h"

using namespace audiotest;
using namespace eng::audio;

namespace {
std::shared_ptr<const Pcm> pcmOf(double seconds) {
  std::string error;
  auto bytes =
      std::make_shared<const std::vector<uint8_t>>(wavBytes(sine(1000.0, seconds), 1, kRate));
  return Pcm::decode(bytes, error);
}
} // namespace

TEST(EffectCache, EvictsLeastRecentlyUsedToStayWithinItsBudget) {
  auto a = pcmOf(0.1), b = pcmOf(0.1), c = pcmOf(0.1);
  EffectCache cache(a->bytes() * 2);
  cache.insert("a", a);
  cache.insert("b", b);
  EXPECT_EQ(cache.find("a"), a); // a is now the most recent
  cache.insert("c", c);          // b goes
  EXPECT_EQ(cache.find("b"), nullptr);
  EXPECT_EQ(cache.find("a"), a);
  EXPECT_EQ(cache.find("c"), c);
  EXPECT_LE(cache.bytes(), cache.budget());
  // One sound larger than the whole budget is still kept until something else comes.
  auto big = pcmOf(1.0);
  cache.insert("big", big);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.find("big"), big);
  cache.insert("a", a);
  EXPECT_EQ(cache.find("big"), nullptr);
  // Replacing an entry does not count it twice.
  cache.insert("a", a);
  EXPECT_EQ(cache.bytes(), a->bytes());
}

TEST(EffectCache, APlayingVoiceOutlivesEviction) {
  AudioConfig config;
  config.effectCacheBytes = 1; // every new effect evicts the previous one
  AudioSystem system(config);
  char dir[] = "/tmp/pipit-audio-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  eng::files::setSearchPaths({dir});
  writeFile(std::string(dir) + "/a.wav", wavBytes(sine(500.0, 0.5), 1, kRate));
  writeFile(std::string(dir) + "/b.wav", wavBytes(sine(1500.0, 0.5), 1, kRate));
  ASSERT_TRUE(system.init(Output::Headless));
  system.setLoudnessControl(false); // exact levels
  uint32_t a = system.playEffect("a.wav", {});
  std::weak_ptr<const Pcm> aPcm = system.effectCache().find("a.wav");
  system.playEffect("b.wav", {});
  EXPECT_EQ(system.effectCache().find("a.wav"), nullptr);
  EXPECT_FALSE(aPcm.expired()); // held by its voice
  std::vector<float> out(2 * 4800);
  system.mixer().mix(out.data(), 4800);
  size_t lead = Limiter::kLookaheadFrames; // the master limiter's delay
  EXPECT_NEAR(tone(out, 0, lead, 4800 - lead, 500.0), 0.5 * kCentre, 0.001);
  EXPECT_NEAR(tone(out, 0, lead, 4800 - lead, 1500.0), 0.5 * kCentre, 0.001);
  system.advance(1.0);
  EXPECT_FALSE(system.isEffectPlaying(a));
  EXPECT_TRUE(aPcm.expired()); // freed with its voice, on this thread
  system.shutdown();
  eng::files::setSearchPaths({});
  std::filesystem::remove_all(dir);
}

// A preloaded effect is decoded into the cache before it is played, and its first play takes
// that decoded sound instead of reading the file again.
TEST(EffectCache, PreloadDecodesAheadOfTheFirstPlay) {
  AudioSystem system(AudioConfig{});
  char dir[] = "/tmp/pipit-audio-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  eng::files::setSearchPaths({dir});
  const std::string path = std::string(dir) + "/tap.wav";
  writeFile(path, wavBytes(sine(700.0, 0.2), 1, kRate));
  EXPECT_EQ(system.effectCache().size(), 0u);
  system.preloadEffect("tap.wav");
  ASSERT_EQ(system.effectCache().size(), 1u);
  auto decoded = system.effectCache().find("tap.wav");
  ASSERT_NE(decoded, nullptr);
  EXPECT_GT(decoded->frames(), 0u);
  std::remove(path.c_str()); // the first play must not need the file any more
  EXPECT_NE(system.playEffect("tap.wav", VoiceParams{}), 0u);
  EXPECT_EQ(system.effectCache().find("tap.wav"), decoded);
  eng::files::setSearchPaths({});
  std::remove(dir);
}
