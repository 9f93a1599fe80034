// The device sink on SDL's dummy driver, the fallback when no device opens, and calls made
// before init().
#include "AudioTestSupport.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace audiotest;
namespace audio = eng::audio;

TEST(Output, DeviceIsPulledBySdlsThread) {
  char dir[] = "/tmp/pipit-audio-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  eng::files::setSearchPaths({dir});
  writeFile(std::string(dir) + "/beep.wav", wavBytes(sine(1000.0, 0.1), 1, kRate));
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(audio::init(audio::Output::Device));
  EXPECT_FALSE(audio::startWav(std::string(dir) + "/x.wav")); // only headless writes WAVs
  audio::playMusic("beep.wav", true);
  uint32_t id = audio::playEffect("beep.wav");
  EXPECT_TRUE(audio::isEffectPlaying(id));
  // Real time now: the effect ends once the device has pulled 0.1 s.
  for (int i = 0; i < 200 && audio::isEffectPlaying(id); ++i) {
    audio::advance(0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(audio::isEffectPlaying(id));
  EXPECT_TRUE(audio::isMusicPlaying()); // kept fed by advance()
  audio::shutdown();
  unsetenv("SDL_AUDIODRIVER");
  eng::files::setSearchPaths({});
  std::filesystem::remove_all(dir);
}

TEST(Output, NoDeviceFallsBackToHeadless) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(audio::init(audio::Output::Device));
  unsetenv("SDL_AUDIODRIVER");
  std::string wav = std::filesystem::temp_directory_path() / "pipit-audio-fallback.wav";
  EXPECT_TRUE(audio::startWav(wav));
  audio::advance(0.5);
  audio::finishWav();
  EXPECT_EQ(readFile(wav).size(), 44u + 24000u * 4);
  std::filesystem::remove(wav);
  audio::shutdown();
}

TEST(Output, CallsBeforeInitAreSafeAndStillCountIds) {
  audio::shutdown();
  uint32_t a = audio::playEffect("nothing.wav");
  uint32_t b = audio::playEffect("nothing.wav");
  EXPECT_EQ(b, a + 1);
  EXPECT_FALSE(audio::isEffectPlaying(b));
  audio::playMusic("nothing.mp3", true);
  EXPECT_FALSE(audio::isMusicPlaying());
  audio::advance(1.0);
  EXPECT_FALSE(audio::startWav("/tmp/never.wav"));
  audio::shutdown();
}
