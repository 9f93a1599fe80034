// Bad audio files never crash: silence, one asset_error per file, and ids as usual.
#include "AudioTestSupport.h"

using namespace audiotest;
namespace audio = eng::audio;

// Each test writes damaged files or names an absent one, drives the public audio calls through
// simulated frames, and then checks the trace and often the recorded samples. Trace counts add up
// over a whole test, so an expected 1 after several plays means the later ones reported nothing
// new.
class BadFiles : public AudioTest {};

TEST_F(BadFiles, EffectsPlaySilenceAfterOneErrorPerFile) {
  std::vector<uint8_t> good = mp3Bytes(sine(440.0, 1.0, 44100), 1, 44100);
  asset("truncated.mp3", std::vector<uint8_t>(good.begin(), good.begin() + 300));
  asset("corrupt.mp3", std::vector<uint8_t>(30000, 0xA7));
  asset("text.mp3", std::vector<uint8_t>(3000, 'z'));
  for (const char* file : {"truncated.mp3", "corrupt.mp3", "text.mp3", "missing.mp3"}) {
    for (int i = 0; i < 3; ++i) {
      // A failed play still hands out a nonzero id, and stopping that id must be harmless.
      uint32_t id = audio::playEffect(file);
      EXPECT_GT(id, 0u);
      EXPECT_FALSE(audio::isEffectPlaying(id)) << file;
      audio::stopEffect(id);
      frames(2);
    }
    EXPECT_EQ(count(eng::format(R"("ev":"asset_error","file":"%s")", file)), 1u) << file;
    EXPECT_EQ(count(eng::format(R"("ev":"effect","file":"%s")", file)), 3u) << file;
  }
  // The recording is interleaved stereo, so half its size is the number of frames.
  std::vector<float> h = heard();
  EXPECT_TRUE(silent(h, 0, h.size() / 2));
}

// Decoded ahead, a broken file is reported at the end of the frame that asked for it, once, and
// its plays are silent.
TEST_F(BadFiles, APreloadedBrokenFileIsReportedByTheEndOfItsFrame) {
  asset("corrupt.mp3", std::vector<uint8_t>(30000, 0xA7));
  for (const char* file : {"corrupt.mp3", "missing.mp3"}) {
    audio::preloadEffect(file);
    frames(1);
    EXPECT_EQ(count(eng::format(R"("ev":"asset_error","file":"%s")", file)), 1u) << file;
    // This play must find the failure already reported, so the count below stays at 1.
    EXPECT_FALSE(audio::isEffectPlaying(audio::playEffect(file))) << file;
    EXPECT_EQ(count(eng::format(R"("ev":"asset_error","file":"%s")", file)), 1u) << file;
  }
}

TEST_F(BadFiles, AHalfMp3PlaysWhatDecodesAndIsReported) {
  std::vector<uint8_t> good = mp3Bytes(sine(440.0, 1.0, 44100), 1, 44100);
  asset("half.mp3", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)));
  audio::playEffect("half.mp3");
  frames(60);
  EXPECT_EQ(count(R"("ev":"asset_error","file":"half.mp3")"), 1u);
  std::vector<float> h = heard();
  // Half of a 1 s file decodes to roughly 24000 frames at 48 kHz, so this window, frames 2400 to
  // 16800, lies well inside the sound.
  EXPECT_NEAR(tone(h, 0, 2400, 14400, 440.0), kLameTone * kCentre, 0.01);
  EXPECT_LT(lastSound(h), 30000);
}

TEST_F(BadFiles, MusicThatCannotDecodeIsSilentAndNotPlaying) {
  asset("corrupt.mp3", std::vector<uint8_t>(30000, 0xA7));
  for (const char* file : {"corrupt.mp3", "missing.mp3"}) {
    audio::playMusic(file, true);
    EXPECT_FALSE(audio::isMusicPlaying()) << file;
    frames(10);
    // A second request for the same broken file must not add another error.
    audio::playMusic(file, true);
    EXPECT_EQ(count(eng::format(R"("ev":"asset_error","file":"%s")", file)), 1u) << file;
  }
  std::vector<float> h = heard();
  EXPECT_TRUE(silent(h, 0, h.size() / 2));
}

TEST_F(BadFiles, TruncatedMusicPlaysUpToTheDamageThenEnds) {
  std::vector<uint8_t> good = mp3Bytes(sine(440.0, 1.0, 44100), 1, 44100);
  asset("half.mp3", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)));
  // Looping is requested, yet damage must end the music instead of wrapping to the start.
  audio::playMusic("half.mp3", true);
  frames(90);
  EXPECT_FALSE(audio::isMusicPlaying());
  EXPECT_EQ(count(R"("ev":"asset_error","file":"half.mp3")"), 1u);
  std::vector<float> h = heard();
  EXPECT_GT(tone(h, 0, 2400, 14400, 440.0), 0.4);
  // 90 frames record 72000 samples a side, so this window runs from 0.75 s to the very end.
  EXPECT_TRUE(silent(h, 36000, 36000));
}

TEST_F(BadFiles, AnErrorIsReportedAgainInTheNextRunOnly) {
  audio::playEffect("missing.wav");
  // Restarting the audio system alone does not forget which files were reported.
  audio::shutdown();
  ASSERT_TRUE(audio::init(audio::Output::Headless));
  audio::playEffect("missing.wav");
  EXPECT_EQ(count(R"("ev":"asset_error","file":"missing.wav")"), 1u);
  // A launch starts a new run, in which the file is reported once more.
  eng::resetAssetErrors();
  audio::shutdown();
  ASSERT_TRUE(audio::init(audio::Output::Headless));
  audio::playEffect("missing.wav");
  audio::playEffect("missing.wav");
  // One error from each run; the repeated play in the second run adds none.
  EXPECT_EQ(count(R"("ev":"asset_error","file":"missing.wav")"), 2u);
}
