// Helpers for the audio tests: tones made in the test, written as WAV (any sample format) or
// encoded to MP3 with LAME, a temporary asset folder on the search path, the trace, headless
// recording through startWav(), and a Goertzel filter to measure a tone in what was heard.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/Format.h"
#include "engine/audio/Limiter.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

constexpr double kFrame = 1.0 / 60.0;
using eng::audio::kRate;
constexpr float kCentre = 0.70710678f; // equal-power gain of each side at pan 0
// LAME at 128 kbit/s encodes a 0.5 sine at about 0.475 (mpg123 decodes the same to 16 bits).
constexpr double kLameTone = 0.475;

// `seconds` of a sine, `channels` identical channels, interleaved.
inline std::vector<float> sine(double freq, double seconds, int rate = kRate, float amp = 0.5f,
                               int channels = 1) {
  size_t frames = size_t(std::llround(seconds * rate));
  std::vector<float> out(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      out[i * size_t(channels) + size_t(c)] =
          amp * float(std::sin(2.0 * M_PI * freq * double(i) / rate));
  return out;
}

inline std::vector<float> concat(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

enum class Encoding { U8, S16, S24, S32, F32, F64 };

inline void put(std::vector<uint8_t>& b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    b.push_back(uint8_t(v >> (8 * i)));
}

// A WAV file in memory; `extensible` writes the WAVE_FORMAT_EXTENSIBLE header form.
inline std::vector<uint8_t> wavBytes(const std::vector<float>& samples, int channels, int rate,
                                     Encoding enc = Encoding::S16, bool extensible = false) {
  int bits = enc == Encoding::U8    ? 8
             : enc == Encoding::S16 ? 16
             : enc == Encoding::S24 ? 24
             : enc == Encoding::F64 ? 64
                                    : 32;
  bool isFloat = enc == Encoding::F32 || enc == Encoding::F64;
  std::vector<uint8_t> data;
  for (float s : samples) {
    double v = std::fmax(-1.0, std::fmin(1.0, double(s)));
    switch (enc) {
    case Encoding::U8: put(data, uint64_t(std::lround(v * 127.0 + 128.0)), 1); break;
    case Encoding::S16: put(data, uint64_t(int64_t(std::lround(v * 32767.0))), 2); break;
    case Encoding::S24: put(data, uint64_t(int64_t(std::lround(v * 8388607.0))), 3); break;
    case Encoding::S32: put(data, uint64_t(int64_t(std::llround(v * 2147483647.0))), 4); break;
    case Encoding::F32: {
      float f = float(v);
      uint32_t u;
      std::memcpy(&u, &f, 4);
      put(data, u, 4);
      break;
    }
    case Encoding::F64: {
      uint64_t u;
      std::memcpy(&u, &v, 8);
      put(data, u, 8);
      break;
    }
    }
  }
  std::vector<uint8_t> b;
  uint32_t fmtSize = extensible ? 40 : 16;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put(b, 4 + 8 + fmtSize + 8 + data.size(), 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(b, fmtSize, 4);
  put(b, extensible ? 0xFFFE : isFloat ? 3 : 1, 2);
  put(b, uint64_t(channels), 2);
  put(b, uint64_t(rate), 4);
  put(b, uint64_t(rate * channels * bits / 8), 4);
  put(b, uint64_t(channels * bits / 8), 2);
  put(b, uint64_t(bits), 2);
  if (extensible) {
    put(b, 22, 2);
    put(b, uint64_t(bits), 2);
    put(b, 0, 4); // channel mask
    put(b, isFloat ? 3 : 1, 2);
    const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), guidTail, guidTail + 14);
  }
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(b, data.size(), 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Mono or stereo samples encoded with LAME at 128 kbit/s, with the LAME tag that lets the
// decoder cut the encoder's delay and padding (gapless).
inline std::vector<uint8_t> mp3Bytes(const std::vector<float>& samples, int channels, int rate) {
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, rate);
  lame_set_out_samplerate(lame, rate);
  lame_set_num_channels(lame, channels);
  lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame, 128);
  lame_set_bWriteVbrTag(lame, 1);
  lame_set_quality(lame, 5);
  EXPECT_GE(lame_init_params(lame), 0);
  size_t frames = samples.size() / size_t(channels);
  std::vector<float> left(frames), right(frames);
  for (size_t i = 0; i < frames; ++i) {
    left[i] = samples[i * size_t(channels)];
    right[i] = samples[i * size_t(channels) + size_t(channels - 1)];
  }
  std::vector<uint8_t> out(frames * 5 / 4 + 7200 + 16384);
  int n = lame_encode_buffer_ieee_float(lame, left.data(), right.data(), int(frames), out.data(),
                                        int(out.size()));
  EXPECT_GE(n, 0);
  int m = lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
  EXPECT_GE(m, 0);
  out.resize(size_t(n + m));
  // The first frame written is a placeholder for the tag; fill it in now that totals are known.
  uint8_t tag[4096];
  size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
  if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag, tagSize);
  lame_close(lame);
  return out;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Amplitude of `freq` in one channel of interleaved stereo, over [start, start + count) frames.
inline double tone(const std::vector<float>& stereo, int channel, size_t start, size_t count,
                   double freq) {
  double coeff = 2.0 * std::cos(2.0 * M_PI * freq / kRate);
  double s1 = 0, s2 = 0;
  for (size_t i = start; i < start + count && 2 * i + 1 < stereo.size(); ++i) {
    double s0 = stereo[2 * i + size_t(channel)] + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2.0 * std::sqrt(std::fmax(power, 0.0)) / double(count);
}

inline double peak(const std::vector<float>& stereo, size_t start, size_t count) {
  double p = 0;
  for (size_t i = 2 * start; i < 2 * (start + count) && i < stereo.size(); ++i)
    p = std::fmax(p, std::fabs(stereo[i]));
  return p;
}

// Index of the last frame with any non-zero sample, or -1.
inline long lastSound(const std::vector<float>& stereo) {
  for (size_t i = stereo.size(); i-- > 0;)
    if (stereo[i] != 0.0f) return long(i / 2);
  return -1;
}

inline bool silent(const std::vector<float>& stereo, size_t start, size_t count) {
  return peak(stereo, start, count) == 0.0;
}

// Headless audio, a temporary folder first on the search path, the trace captured, and
// everything mixed recorded to a WAV that heard() reads back.
class AudioTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/pipit-audio-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    eng::files::setSearchPaths({dir_});
    eng::resetAssetErrors(); // each test is a run of its own
    traceSink_ = eng::trace::addSink([this](const std::string& line) { trace_.push_back(line); });
    ASSERT_TRUE(eng::audio::init(eng::audio::Output::Headless));
    // these tests measure the levels the voices and volumes give, not the loudness control's
    eng::audio::setLoudnessControl(false);
    ASSERT_TRUE(eng::audio::startWav(path("heard.wav")));
  }

  void TearDown() override {
    eng::audio::shutdown();
    eng::trace::removeSink(traceSink_);
    eng::files::setSearchPaths({});
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void asset(const std::string& name, const std::vector<uint8_t>& bytes) {
    writeFile(path(name), bytes);
  }
  // A mono 48 kHz 16-bit WAV asset.
  void wavAsset(const std::string& name, const std::vector<float>& mono) {
    asset(name, wavBytes(mono, 1, kRate));
  }

  static void frames(int n) {
    for (int i = 0; i < n; ++i)
      eng::audio::advance(kFrame);
  }

  // Everything mixed since SetUp, as interleaved stereo floats (16-bit precision), aligned with
  // the voices: the master limiter's look-ahead delays the output by a fixed number of frames, so
  // that many more are mixed to bring the last of it out, and as many dropped from the front.
  std::vector<float> heard() {
    eng::audio::advance(double(eng::audio::Limiter::kLookaheadFrames) / kRate);
    eng::audio::finishWav();
    std::vector<uint8_t> b = readFile(path("heard.wav"));
    std::vector<float> out;
    for (size_t i = 44; i + 1 < b.size(); i += 2)
      out.push_back(float(int16_t(uint16_t(b[i] | (b[i + 1] << 8)))) / 32767.0f);
    size_t lead = std::min(out.size(), size_t(2 * eng::audio::Limiter::kLookaheadFrames));
    out.erase(out.begin(), out.begin() + std::ptrdiff_t(lead));
    return out;
  }

  size_t count(const std::string& needle) const {
    size_t n = 0;
    for (const auto& line : trace_)
      n += line.find(needle) != std::string::npos;
    return n;
  }

  std::string dir_;
  std::vector<std::string> trace_;
  int traceSink_ = 0;
};

} // namespace audiotest
