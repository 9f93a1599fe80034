// Decoding: every WAV sample format and channel count, MP3 through mpg123, and conversion of any
// rate to 48 kHz stereo, checked by length and by the tone that comes out.
#include "AudioTestSupport.h"

#include "engine/audio/Pcm.h"

#include <ostream>

using namespace audiotest;
using eng::audio::Pcm;

namespace {

std::shared_ptr<const Pcm> decode(std::vector<uint8_t> bytes, std::string& error) {
  return Pcm::decode(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), error);
}

std::vector<float> samplesOf(const Pcm& pcm) {
  return std::vector<float>(pcm.data(), pcm.data() + pcm.frames() * 2);
}

} // namespace

struct WavCase {
  const char* name;
  Encoding encoding;
  int channels;
  int rate;
  bool extensible;
  double expected;  // amplitude of each output side
  double tolerance; // amplitude error allowed for the sample format
};
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

class WavFormats : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavFormats, DecodeToTheSameToneAt48kStereo) {
  const WavCase& c = GetParam();
  // 0.5 s of 1 kHz at 0.5 in every channel.
  std::vector<float> in = sine(1000.0, 0.5, c.rate, 0.5f, c.channels);
  std::string error;
  auto pcm = decode(wavBytes(in, c.channels, c.rate, c.encoding, c.extensible), error);
  ASSERT_TRUE(pcm->decodable()) << error;
  EXPECT_EQ(error, "");
  EXPECT_NEAR(double(pcm->frames()), 24000.0, 2.0);
  std::vector<float> out = samplesOf(*pcm);
  for (int ch = 0; ch < 2; ++ch)
    EXPECT_NEAR(tone(out, ch, 2400, 19200, 1000.0), c.expected, c.tolerance) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavFormats,
    // Surround folds down with the centre and the rear channels at -3 dB into each side.
    ::testing::Values(
        WavCase{"u8", Encoding::U8, 1, 48000, false, 0.5, 0.01},
        WavCase{"s16", Encoding::S16, 2, 48000, false, 0.5, 0.001},
        WavCase{"s24", Encoding::S24, 1, 48000, false, 0.5, 0.001},
        WavCase{"s32", Encoding::S32, 2, 48000, false, 0.5, 0.001},
        WavCase{"f32", Encoding::F32, 1, 48000, false, 0.5, 0.001},
        WavCase{"f64", Encoding::F64, 1, 48000, false, 0.5, 0.001},
        WavCase{"s16_extensible", Encoding::S16, 2, 48000, true, 0.5, 0.001},
        WavCase{"f32_extensible", Encoding::F32, 1, 48000, true, 0.5, 0.001},
        WavCase{"s16_44k", Encoding::S16, 1, 44100, false, 0.5, 0.01},
        WavCase{"s16_22k", Encoding::S16, 2, 22050, false, 0.5, 0.01},
        WavCase{"s16_11k", Encoding::S16, 1, 11025, false, 0.5, 0.01},
        WavCase{"s16_96k", Encoding::S16, 2, 96000, false, 0.5, 0.01},
        WavCase{"s16_three", Encoding::S16, 3, 48000, false, 0.5 * (1 + kCentre), 0.001},
        WavCase{"s16_six", Encoding::S16, 6, 44100, false, 0.5 * (1 + 2 * kCentre), 0.01}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, SurroundFoldsChannelsToTheirSides) {
  // Tone only in the front-right channel of a 6-channel file: right gets it, left nothing.
  std::vector<float> in(4800 * 6, 0.0f);
  std::vector<float> t = sine(1000.0, 0.1, 48000, 0.5f);
  for (size_t i = 0; i < 4800; ++i)
    in[i * 6 + 1] = t[i];
  std::string error;
  auto pcm = decode(wavBytes(in, 6, 48000), error);
  std::vector<float> out = samplesOf(*pcm);
  EXPECT_NEAR(tone(out, 1, 0, 4800, 1000.0), 0.5, 0.001);
  double left = 0;
  for (size_t i = 0; i < 4800; ++i)
    left = std::fmax(left, std::fabs(out[2 * i]));
  EXPECT_EQ(left, 0.0);
}

TEST(Decode, At48kHzTheSamplesPassThroughExactly) {
  std::vector<float> in = {0.0f, 0.25f, -0.5f, 1.0f, -1.0f};
  std::string error;
  auto pcm = decode(wavBytes(in, 1, 48000, Encoding::F32), error);
  ASSERT_EQ(pcm->frames(), in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(pcm->data()[2 * i], in[i]);
    EXPECT_EQ(pcm->data()[2 * i + 1], in[i]);
  }
}

TEST(Decode, NonFiniteFloatSamplesBecomeSilence) {
  std::vector<float> in = {0.5f, NAN, INFINITY, -INFINITY, 0.25f};
  // wavBytes clamps, so the raw floats are written over its data by hand.
  std::vector<uint8_t> b = wavBytes(std::vector<float>(in.size(), 0.0f), 1, 48000, Encoding::F32);
  std::memcpy(b.data() + b.size() - in.size() * 4, in.data(), in.size() * 4);
  std::string error;
  auto pcm = decode(b, error);
  ASSERT_EQ(pcm->frames(), 5u);
  const float expected[] = {0.5f, 0.0f, 0.0f, 0.0f, 0.25f};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(pcm->data()[2 * i], expected[i]) << i;
}

TEST(Decode, Mp3IsGaplessAndResampled) {
  // 1 s of 440 Hz at 44.1 kHz, mono; LAME's tag lets mpg123 cut delay and padding exactly.
  std::vector<uint8_t> mp3 = mp3Bytes(sine(440.0, 1.0, 44100, 0.5f), 1, 44100);
  std::string error;
  auto pcm = decode(mp3, error);
  ASSERT_TRUE(pcm->decodable()) << error;
  EXPECT_EQ(error, "");
  EXPECT_NEAR(double(pcm->frames()), 48000.0, 4.0);
  std::vector<float> out = samplesOf(*pcm);
  EXPECT_NEAR(tone(out, 0, 4800, 38400, 440.0), kLameTone, 0.01);
  EXPECT_NEAR(tone(out, 1, 4800, 38400, 440.0), kLameTone, 0.01);
  // The tone starts at once: no encoder delay of silence in front.
  EXPECT_GT(peak(out, 0, 200), 0.2);
}

TEST(Decode, BrokenDataIsReportedNotCrashed) {
  std::vector<uint8_t> good = mp3Bytes(sine(440.0, 1.0, 44100), 1, 44100);
  std::vector<uint8_t> garbage(20000);
  for (size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = uint8_t("not an mp3 file "[i % 16]);
  std::vector<uint8_t> wav = wavBytes(sine(1000.0, 0.5), 1, 48000);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool someAudio; // what decoded before the damage is kept
  } cases[] = {
      {"empty", {}, false},
      {"text", garbage, false},
      {"mp3_head_only", std::vector<uint8_t>(good.begin(), good.begin() + 200), false},
      {"mp3_half", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)), true},
      {"wav_header_only", std::vector<uint8_t>(wav.begin(), wav.begin() + 30), false},
      {"wav_half", std::vector<uint8_t>(wav.begin(), wav.begin() + long(wav.size() / 2)), true},
      {"riff_without_chunks", std::vector<uint8_t>(wav.begin(), wav.begin() + 12), false},
  };
  for (auto& c : cases) {
    std::string error;
    auto pcm = decode(c.bytes, error);
    EXPECT_NE(error, "") << c.name;
    EXPECT_EQ(pcm->frames() > 0, c.someAudio) << c.name;
  }
}

TEST(Decode, HugeDeclaredChunkSizesDoNotReadPastTheFile) {
  std::vector<uint8_t> wav = wavBytes(sine(1000.0, 0.01), 1, 48000);
  // Data chunk claims 4 GB.
  wav[40] = wav[41] = wav[42] = wav[43] = 0xFF;
  std::string error;
  auto pcm = decode(wav, error);
  EXPECT_EQ(pcm->frames(), 480u);
  EXPECT_NE(error, "");
  // fmt chunk claims 4 GB: the data chunk can never be reached.
  wav = wavBytes(sine(1000.0, 0.01), 1, 48000);
  wav[16] = wav[17] = wav[18] = wav[19] = 0xFF;
  pcm = decode(wav, error);
  EXPECT_EQ(pcm->frames(), 0u);
}
