// What the game hears through the public API, headless, recorded to a WAV and measured.
#include "AudioTestSupport.h"
#include "engine/audio/AudioSystem.h"

using namespace audiotest;
namespace audio = eng::audio;

class Playback : public AudioTest {};

TEST_F(Playback, AnEffectIsHeardForItsLengthThenSilence) {
  wavAsset("beep.wav", sine(1000.0, 0.5));
  uint32_t id = audio::playEffect("beep.wav");
  EXPECT_TRUE(audio::isEffectPlaying(id));
  frames(60);
  EXPECT_FALSE(audio::isEffectPlaying(id));
  std::vector<float> h = heard();
  ASSERT_EQ(h.size(), 48000u * 2);
  EXPECT_NEAR(tone(h, 0, 0, 24000, 1000.0), 0.5 * kCentre, 0.002);
  EXPECT_NEAR(tone(h, 1, 0, 24000, 1000.0), 0.5 * kCentre, 0.002);
  EXPECT_EQ(lastSound(h), 23999); // to the sample
  EXPECT_TRUE(silent(h, 24000, 24000));
}

TEST_F(Playback, MP3EffectIsHeard) {
  asset("tone.mp3", mp3Bytes(sine(440.0, 0.5, 44100), 1, 44100));
  audio::playEffect("tone.mp3");
  frames(60);
  std::vector<float> h = heard();
  EXPECT_NEAR(tone(h, 0, 2400, 19200, 440.0), kLameTone * kCentre, 0.01);
  EXPECT_NEAR(double(lastSound(h)), 24000.0, 48.0);
  EXPECT_TRUE(silent(h, 24100, 23900));
}

TEST_F(Playback, StopByIdSilencesWithinOneFrame) {
  wavAsset("hum.wav", sine(500.0, 0.25));
  uint32_t id = audio::playEffect("hum.wav", true);
  frames(30);
  EXPECT_TRUE(audio::isEffectPlaying(id));
  audio::stopEffect(id);
  EXPECT_FALSE(audio::isEffectPlaying(id));
  frames(30);
  std::vector<float> h = heard();
  EXPECT_GT(peak(h, 23000, 1000), 0.3);
  EXPECT_TRUE(silent(h, 24000 + 800, 24000 - 800));
  // The stop fades out over 5 ms rather than cutting: the first frames after it are still
  // sounding and fall off without a jump.
  EXPECT_GT(peak(h, 24000, 60), 0.1);
  EXPECT_EQ(count(eng::format(R"("ev":"effect_stop","id":%u})", id)), 1u);
}

TEST_F(Playback, LoopedEffectLoopsWithoutASeam) {
  // 0.1 s of 500 Hz is 50 whole periods: a seamless loop when the seam adds nothing.
  wavAsset("loop.wav", sine(500.0, 0.1));
  audio::playEffect("loop.wav", true);
  frames(30);
  std::vector<float> h = heard();
  std::vector<float> expected = sine(500.0, 0.5, kRate, 0.5f * kCentre);
  double worst = 0;
  for (size_t i = 0; i < 24000; ++i)
    worst = std::fmax(worst, std::fabs(h[2 * i] - expected[i]));
  EXPECT_LT(worst, 2.0 / 32767.0);
}

TEST_F(Playback, PauseAllThenResumeAllContinuesWhereItStopped) {
  // 0.25 s low then 0.25 s high: the high part must follow the low part's remainder after the
  // pause, not start early or late.
  wavAsset("two.wav", concat(sine(500.0, 0.25), sine(1500.0, 0.25)));
  uint32_t id = audio::playEffect("two.wav");
  frames(6); // 0.1 s
  audio::pauseAllEffects();
  EXPECT_TRUE(audio::isEffectPlaying(id));
  frames(30); // 0.5 s paused
  audio::resumeAllEffects();
  frames(30);
  std::vector<float> h = heard();
  // Silent while paused (after the 5 ms fade).
  EXPECT_TRUE(silent(h, 4800 + audio::kRampFrames, 24000 - audio::kRampFrames));
  // Played 4800 + 240 (fading) frames before the pause; the rest after the resume at 28800.
  const size_t resume = 28800;
  const size_t lowLeft = 12000 - 4800 - audio::kRampFrames;
  EXPECT_GT(tone(h, 0, resume + 480, lowLeft - 960, 500.0), 0.3);
  EXPECT_LT(tone(h, 0, resume + 480, lowLeft - 960, 1500.0), 0.01);
  EXPECT_GT(tone(h, 0, resume + lowLeft + 480, 11000, 1500.0), 0.3);
  EXPECT_NEAR(double(lastSound(h)), double(resume + lowLeft + 12000 - 1), 2.0);
  EXPECT_FALSE(audio::isEffectPlaying(id));
}

TEST_F(Playback, BackgroundAndForegroundResumeMusicAndEffectsWherePaused) {
  // What the game does going to the background and back: pause music and effects, resume both.
  wavAsset("music.wav", concat(sine(400.0, 0.5), sine(1200.0, 0.5)));
  wavAsset("fx.wav", concat(sine(700.0, 0.25), sine(2100.0, 0.25)));
  audio::playMusic("music.wav", false);
  uint32_t fx = audio::playEffect("fx.wav");
  frames(12); // 0.2 s
  audio::pauseMusic();
  audio::pauseAllEffects();
  frames(60);
  EXPECT_TRUE(audio::isMusicPlaying());
  EXPECT_TRUE(audio::isEffectPlaying(fx));
  audio::resumeMusic();
  audio::resumeAllEffects();
  frames(60);
  EXPECT_FALSE(audio::isMusicPlaying());
  std::vector<float> h = heard();
  const size_t pause = 9600, resume = 9600 + 48000, fade = audio::kRampFrames;
  EXPECT_TRUE(silent(h, pause + fade, 48000 - fade));
  // Music: 0.3 s of 400 Hz left, then 1200 Hz; effect: 0.05 s of 700 Hz left, then 2100 Hz.
  const size_t musicLow = 24000 - pause - fade, fxLow = 12000 - pause - fade;
  EXPECT_GT(tone(h, 0, resume + 2000, musicLow - 4000, 400.0), 0.3);
  EXPECT_GT(tone(h, 0, resume + musicLow + 1000, 20000, 1200.0), 0.3);
  EXPECT_LT(tone(h, 0, resume + musicLow + 1000, 20000, 400.0), 0.01);
  EXPECT_GT(tone(h, 0, resume + fxLow + 500, 10000, 2100.0), 0.2);
  EXPECT_NEAR(double(lastSound(h)), double(resume + musicLow + 24000 - 1), 4.0);
}

TEST_F(Playback, LoopedMusicHasNoGapOrClickAtTheSeam) {
  // 0.25 s of 400 Hz is 100 whole periods; looped, it must be one unbroken sine.
  wavAsset("loop.wav", sine(400.0, 0.25));
  audio::playMusic("loop.wav", true);
  frames(60);
  EXPECT_TRUE(audio::isMusicPlaying());
  std::vector<float> h = heard();
  std::vector<float> expected = sine(400.0, 1.0, kRate, 0.5f);
  double worst = 0;
  for (size_t i = 0; i < 48000; ++i)
    worst = std::fmax(worst, std::fabs(h[2 * i] - expected[i]));
  EXPECT_LT(worst, 2.0 / 32767.0);
}

TEST_F(Playback, LoopedMp3MusicHasNoGapAtTheSeam) {
  // 44.1 kHz MP3 of 0.5 s of 441 Hz (220.5 periods would click, so 0.5 s of 440 Hz = 220).
  asset("loop.mp3", mp3Bytes(sine(440.0, 0.5, 44100), 1, 44100));
  audio::playMusic("loop.mp3", true);
  frames(120);
  std::vector<float> h = heard();
  // Over all four passes the tone holds its level in every 25 ms window and the signal never
  // jumps by more than a sine's largest step (plus coding noise); a gap at a seam, wherever it
  // falls, would break both.
  const double maxStep = 2.0 * M_PI * 440.0 / kRate * 0.5;
  double worst = 0;
  for (size_t i = 0; i + 1 < 96000; ++i)
    worst = std::fmax(worst, std::fabs(h[2 * (i + 1)] - h[2 * i]));
  EXPECT_LT(worst, maxStep * 1.5);
  for (size_t at = 0; at + 1200 <= 96000; at += 1200)
    ASSERT_NEAR(tone(h, 0, at, 1200, 440.0), kLameTone, 0.02) << "window at " << at;
}

TEST_F(Playback, VolumeZeroIsDigitalSilenceAndRampsThere) {
  wavAsset("fx.wav", sine(1000.0, 1.0, kRate, 0.9f));
  wavAsset("music.wav", sine(300.0, 1.0, kRate, 0.9f));
  audio::playEffect("fx.wav", true);
  audio::playMusic("music.wav", true);
  frames(6);
  audio::setEffectsVolume(0.0f);
  audio::setMusicVolume(0.0f);
  frames(24);
  std::vector<float> h = heard();
  EXPECT_TRUE(silent(h, 4800 + audio::kRampFrames, 24000 - 4800 - audio::kRampFrames));
  // The change ramps: no sample-to-sample jump bigger than the two sines can make by themselves.
  const double maxStep = 2.0 * M_PI * (1000.0 * 0.9 * kCentre + 300.0 * 0.9) / kRate;
  double worst = 0;
  for (size_t i = 4700; i < 4800 + 2 * audio::kRampFrames; ++i)
    worst = std::fmax(worst, std::fabs(h[2 * (i + 1)] - h[2 * i]));
  EXPECT_LT(worst, maxStep * 1.1);
}

TEST_F(Playback, VolumesAreClampedAndScale) {
  struct Case {
    float set, expect;
  } cases[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}, {0.2f, 0.2f}};
  for (auto c : cases) {
    audio::setEffectsVolume(c.set);
    audio::setMusicVolume(c.set);
    EXPECT_EQ(audio::effectsVolume(), c.expect);
    EXPECT_EQ(audio::musicVolume(), c.expect);
  }
  EXPECT_EQ(count("\"ev\":\"effects_volume\",\"v\":0.2}"), 1u);
  EXPECT_EQ(count("\"ev\":\"music_volume\",\"v\":1}"), 1u);

  wavAsset("fx.wav", sine(1000.0, 1.0));
  audio::setEffectsVolume(0.5f);
  audio::playEffect("fx.wav");
  frames(30);
  std::vector<float> h = heard();
  EXPECT_NEAR(tone(h, 0, 2400, 19200, 1000.0), 0.25 * kCentre, 0.002);
}

TEST_F(Playback, TwoEffectsAdd) {
  wavAsset("a.wav", sine(440.0, 0.5, kRate, 0.3f));
  wavAsset("b.wav", sine(1000.0, 0.5, kRate, 0.3f));
  audio::playEffect("a.wav");
  audio::playEffect("b.wav");
  frames(30);
  std::vector<float> h = heard();
  EXPECT_NEAR(tone(h, 0, 0, 24000, 440.0), 0.3 * kCentre, 0.002);
  EXPECT_NEAR(tone(h, 0, 0, 24000, 1000.0), 0.3 * kCentre, 0.002);
  std::vector<float> a = sine(440.0, 0.5, kRate, 0.3f * kCentre);
  std::vector<float> b = sine(1000.0, 0.5, kRate, 0.3f * kCentre);
  double worst = 0;
  for (size_t i = 0; i < 24000; ++i)
    worst = std::fmax(worst, std::fabs(h[2 * i] - (a[i] + b[i])));
  EXPECT_LT(worst, 2.0 / 32767.0);
}

TEST_F(Playback, LoudSumsAreLimitedWithoutWrapping) {
  // Eight full-scale sines in phase sum to about 5.7 a side: the master limiter turns them down
  // to its threshold ahead of the first peak, keeps the waveform's sign (a wrap would flip it) and
  // leaves nothing for the hard ceiling.
  wavAsset("loud.wav", sine(200.0, 0.5, kRate, 1.0f));
  for (int i = 0; i < 8; ++i)
    audio::playEffect("loud.wav");
  frames(30);
  std::vector<float> h = heard();
  std::vector<float> ref = sine(200.0, 0.5, kRate, 1.0f);
  for (size_t i = 0; i < 24000; ++i) {
    if (std::fabs(ref[i]) > 0.05f) {
      ASSERT_GT(h[2 * i] * ref[i], 0.0f) << i;
    }
  }
  double threshold = audio::Limiter::kThreshold;
  EXPECT_LE(peak(h, 0, 24000), threshold + 1.0 / 32767.0);
  EXPECT_GT(peak(h, 0, 24000), threshold * 0.97);
  // Held down steadily: every period peaks at the threshold, with no pumping in between.
  for (size_t period = 1; period < 100; ++period)
    ASSERT_GT(peak(h, period * 240, 240), threshold * 0.97) << period;
  EXPECT_EQ(audio::AudioSystem::instance().mixer().limiterCeilingHits(), 0u);
}

TEST_F(Playback, PitchAndPan) {
  wavAsset("tone.wav", sine(500.0, 0.5));
  audio::playEffect("tone.wav", false, 2.0f, -1.0f); // an octave up, hard left
  frames(30);
  audio::playEffect("tone.wav", false, 0.5f, 1.0f); // an octave down, hard right
  frames(90);
  std::vector<float> h = heard();
  EXPECT_NEAR(tone(h, 0, 0, 12000, 1000.0), 0.5, 0.005);
  EXPECT_TRUE(silent(h, 12002, 11990)); // twice as fast: half as long
  double right = 0;
  for (size_t i = 0; i < 24000; ++i)
    right = std::fmax(right, std::fabs(h[2 * i + 1]));
  EXPECT_EQ(right, 0.0);
  EXPECT_NEAR(tone(h, 1, 24000, 48000, 250.0), 0.5, 0.005);
  EXPECT_NEAR(double(lastSound(h)), 24000.0 + 48000.0, 2.0); // half as fast: twice as long
}

TEST_F(Playback, MusicReplacesMusicAndStops) {
  wavAsset("a.wav", sine(400.0, 1.0));
  wavAsset("b.wav", sine(900.0, 1.0));
  audio::playMusic("a.wav", true);
  frames(15);
  audio::playMusic("b.wav", true);
  frames(15);
  audio::stopMusic();
  EXPECT_FALSE(audio::isMusicPlaying());
  frames(15);
  std::vector<float> h = heard();
  EXPECT_NEAR(tone(h, 0, 0, 12000, 400.0), 0.5, 0.002);
  EXPECT_NEAR(tone(h, 0, 12000 + 480, 11000, 900.0), 0.5, 0.002);
  EXPECT_LT(tone(h, 0, 12000 + 480, 11000, 400.0), 0.002);
  EXPECT_TRUE(silent(h, 24000 + audio::kRampFrames, 12000 - audio::kRampFrames));
}

TEST_F(Playback, IdsCountUpAndAreNeverReused) {
  wavAsset("short.wav", sine(1000.0, 0.05));
  wavAsset("long.wav", sine(600.0, 1.0));
  std::vector<uint32_t> ids;
  for (int i = 0; i < 5; ++i) {
    ids.push_back(audio::playEffect(i % 2 ? "short.wav" : "missing.wav"));
    frames(10);
  }
  audio::stopAllEffects();
  audio::shutdown();
  ASSERT_TRUE(audio::init(audio::Output::Headless));
  ids.push_back(audio::playEffect("short.wav"));
  for (size_t i = 1; i < ids.size(); ++i)
    EXPECT_GT(ids[i], ids[i - 1]);
  EXPECT_EQ(ids.back(), ids.front() + 5);
}

TEST_F(Playback, StoppingAnEndedOrUnknownIdDoesNothing) {
  wavAsset("short.wav", sine(1000.0, 0.05));
  wavAsset("long.wav", sine(600.0, 1.0));
  uint32_t shortId = audio::playEffect("short.wav");
  frames(6);
  EXPECT_FALSE(audio::isEffectPlaying(shortId));
  uint32_t longId = audio::playEffect("long.wav");
  audio::stopEffect(shortId);
  audio::stopEffect(0);
  audio::stopEffect(12345);
  EXPECT_TRUE(audio::isEffectPlaying(longId));
  EXPECT_FALSE(audio::isEffectPlaying(12345));
  frames(30);
  std::vector<float> h = heard();
  EXPECT_NEAR(tone(h, 0, 4800, 24000, 600.0), 0.5 * kCentre, 0.002);
}

TEST_F(Playback, TraceEvents) {
  wavAsset("fx.wav", sine(1000.0, 0.1));
  uint32_t id = audio::playEffect("fx.wav", true);
  audio::stopEffect(id);
  audio::stopAllEffects();
  audio::pauseAllEffects();
  audio::resumeAllEffects();
  audio::playMusic("fx.wav", false);
  audio::pauseMusic();
  audio::resumeMusic();
  audio::stopMusic();
  const std::string expected[] = {
      eng::format(R"("ev":"effect","file":"fx.wav","id":%u,"loop":true})", id),
      eng::format(R"("ev":"effect_stop","id":%u})", id),
      R"("ev":"effects","op":"stop_all"})",
      R"("ev":"effects","op":"pause_all"})",
      R"("ev":"effects","op":"resume_all"})",
      R"("ev":"music","file":"fx.wav","loop":false})",
      R"("ev":"music_op","op":"pause"})",
      R"("ev":"music_op","op":"resume"})",
      R"("ev":"music_op","op":"stop"})",
  };
  ASSERT_EQ(trace_.size(), std::size(expected));
  for (size_t i = 0; i < trace_.size(); ++i)
    EXPECT_NE(trace_[i].find(expected[i]), std::string::npos) << trace_[i];
}

TEST_F(Playback, WavLengthIsTheSimulatedTimeToTheSample) {
  struct Case {
    int steps;
    double dt;
  } cases[] = {{60, 1.0 / 60}, {7, 1.0 / 60}, {100, 0.013}, {3, 0.00001}, {1, 2.5}};
  for (auto c : cases) {
    audio::shutdown();
    ASSERT_TRUE(audio::init(audio::Output::Headless));
    ASSERT_TRUE(audio::startWav(path("len.wav")));
    for (int i = 0; i < c.steps; ++i)
      audio::advance(c.dt);
    audio::finishWav();
    std::vector<uint8_t> b = readFile(path("len.wav"));
    uint64_t expected = uint64_t(std::llround(c.steps * c.dt * kRate));
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ((b.size() - 44) / 4, expected) << c.steps << " x " << c.dt;
    uint32_t dataSize = uint32_t(b[40] | b[41] << 8 | b[42] << 16 | uint32_t(b[43]) << 24);
    EXPECT_EQ(dataSize, expected * 4);
  }
}

TEST_F(Playback, HeadlessOutputIsBitIdenticalForTheSameCalls) {
  asset("m.mp3", mp3Bytes(sine(330.0, 0.4, 44100), 1, 44100));
  wavAsset("fx.wav", sine(880.0, 0.3));
  asset("fx22.wav", wavBytes(sine(660.0, 0.3, 22050), 1, 22050));
  auto run = [&](const std::string& file) {
    audio::shutdown();
    EXPECT_TRUE(audio::init(audio::Output::Headless));
    EXPECT_TRUE(audio::startWav(path(file)));
    audio::playMusic("m.mp3", true);
    audio::setMusicVolume(0.2f);
    for (int i = 0; i < 90; ++i) {
      if (i % 7 == 0) audio::playEffect(i % 2 ? "fx.wav" : "fx22.wav", false, 1.3f, -0.4f, 0.8f);
      if (i == 40) audio::pauseAllEffects();
      if (i == 50) audio::resumeAllEffects();
      if (i == 70) audio::stopEffect(3);
      audio::advance(kFrame);
    }
    audio::finishWav();
    return readFile(path(file));
  };
  std::vector<uint8_t> first = run("one.wav");
  std::vector<uint8_t> second = run("two.wav");
  EXPECT_EQ(first.size(), 44u + 72000u * 4);
  EXPECT_TRUE(first == second);
}
