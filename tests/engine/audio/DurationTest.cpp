// durationOf: the decoded length of WAV and MP3 files, cached or not, and -1 for what cannot be
// decoded.
#include "AudioTestSupport.h"

using namespace audiotest;

class Duration : public AudioTest {};

TEST_F(Duration, IsTheDecodedLength) {
  asset("a.wav", wavBytes(sine(500.0, 0.75, 22050), 1, 22050));
  asset("b.mp3", mp3Bytes(sine(500.0, 2.0, 44100), 1, 44100));
  EXPECT_NEAR(eng::audio::durationOf("a.wav"), 0.75, 1e-4);
  EXPECT_NEAR(eng::audio::durationOf("b.mp3"), 2.0, 0.001);
  // Once played the cached sound answers, at 48 kHz.
  eng::audio::playEffect("b.mp3");
  EXPECT_NEAR(eng::audio::durationOf("b.mp3"), 2.0, 0.001);
}

TEST_F(Duration, IsMinusOneWithOneErrorWhenItCannotDecode) {
  asset("bad.mp3", std::vector<uint8_t>(5000, 'x'));
  EXPECT_EQ(eng::audio::durationOf("bad.mp3"), -1.0);
  EXPECT_EQ(eng::audio::durationOf("missing.mp3"), -1.0);
  EXPECT_EQ(eng::audio::durationOf("bad.mp3"), -1.0);
  EXPECT_EQ(count("\"ev\":\"asset_error\""), 2u);
}
