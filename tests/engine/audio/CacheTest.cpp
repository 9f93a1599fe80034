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

// A preloaded effect is decoded off the engine thread and joins the cache at the frame's end
// (headless output waits for it there, so runs do not depend on the worker's timing); its first
// play takes that decoded sound instead of reading the file again.
TEST(EffectCache, PreloadDecodesAheadOfTheFirstPlay) {
  AudioSystem system(AudioConfig{});
  char dir[] = "/tmp/pipit-audio-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  eng::files::setSearchPaths({dir});
  const std::string path = std::string(dir) + "/tap.wav";
  writeFile(path, wavBytes(sine(700.0, 0.2), 1, kRate));
  ASSERT_TRUE(system.init(Output::Headless));
  EXPECT_EQ(system.effectCache().size(), 0u);
  system.preloadEffect("tap.wav");
  std::remove(path.c_str());       // read when asked for: nothing later needs the file
  system.preloadEffect("tap.wav"); // asked for twice, decoded once
  system.advance(kFrame);
  ASSERT_EQ(system.effectCache().size(), 1u);
  auto decoded = system.effectCache().find("tap.wav");
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->frames(), size_t(0.2 * kRate));
  EXPECT_NE(system.playEffect("tap.wav", VoiceParams{}), 0u);
  EXPECT_EQ(system.effectCache().find("tap.wav"), decoded);
  system.shutdown();
  eng::files::setSearchPaths({});
  std::remove(dir);
}

// A play (or a duration) asked for while the decode ahead is unfinished takes that decode: the
// sound is whole, the file is not read again, and a cancelled run leaves nothing behind.
TEST(EffectCache, APlayBeforeTheDecodeAheadEndsTakesThatDecode) {
  AudioSystem system(AudioConfig{});
  char dir[] = "/tmp/pipit-audio-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  eng::files::setSearchPaths({dir});
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {
    names.push_back(eng::format("e%d.mp3", i));
    writeFile(std::string(dir) + "/" + names.back(),
              mp3Bytes(sine(400.0 + 100 * i, 1.0), 1, kRate));
  }
  ASSERT_TRUE(system.init(Output::Headless));
  for (const auto& name : names)
    system.preloadEffect(name);
  for (const auto& name : names)
    std::remove((std::string(dir) + "/" + name).c_str());
  // The last asked for is the one least likely to have started.
  EXPECT_NE(system.playEffect(names.back(), VoiceParams{}), 0u);
  auto last = system.effectCache().find(names.back());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->frames(), size_t(kRate));
  EXPECT_NEAR(system.durationOf(names[4]), 1.0, 1e-9);
  system.shutdown(); // the rest may still be decoding
  EXPECT_EQ(system.effectCache().size(), 0u);
  ASSERT_TRUE(system.init(Output::Headless));
  system.advance(kFrame);
  EXPECT_EQ(system.effectCache().size(), 0u);
  system.shutdown();
  eng::files::setSearchPaths({});
  std::filesystem::remove_all(dir);
}
