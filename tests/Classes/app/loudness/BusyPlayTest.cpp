// Busy play against one note, through the whole game: the benchmark's scripts are run headless,
// what the master bus gave out is recorded, and its loudest short-term (3 s) loudness is measured
// with the pack's EBU R128 meter. The loudness control keeps a child's glides, fast taps and
// drumming within 8 LU of a single note, and nothing reaches full scale.
#include "support/ScriptRun.h"
#include "tools/assetgen/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The samples of the driver's recording (16-bit stereo WAV), as floats.
std::vector<float> readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<float> out;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[at + 4], 4);
    if (std::memcmp(&bytes[at], "data", 4) == 0) {
      size_t end = std::min(bytes.size(), at + 8 + size);
      for (size_t i = at + 8; i + 2 <= end; i += 2) {
        int16_t v = 0;
        std::memcpy(&v, &bytes[i], 2);
        out.push_back(float(v) / 32768.0f);
      }
      break;
    }
    at += 8 + size + (size & 1);
  }
  return out;
}

constexpr double kPlayFrom = 6.9;

struct Heard {
  double shortTerm = -1e9;
  float peak = 0;
};

Heard play(const std::string& script) {
  auto options = pipit::test::testOptions();
  options.wav = options.out + "/" + script + ".wav";
  auto r = pipit::test::runScript(
      readText(std::string(PIPIT_SOURCE_DIR) + "/bench/audio/scripts/" + script + ".txt"), options);
  EXPECT_EQ(r.rc, 0) << script << ": " << r.error;
  std::vector<float> samples = readWav(options.wav);
  EXPECT_GT(samples.size(), size_t(48000 * 2 * 5)) << script;
  // every script spends its first 7 s on the way to the instrument: measure what is played there
  size_t from = std::min(samples.size(), size_t(kPlayFrom * 48000) * 2);
  samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(from));
  Heard h;
  h.shortTerm = assetgen::measureLoudestWindows(samples, 48000, 2).shortTerm;
  for (float v : samples)
    h.peak = std::max(h.peak, std::fabs(v));
  std::printf("%-16s loudest short-term %.2f LUFS, peak %.3f\n", script.c_str(), h.shortTerm,
              double(h.peak));
  return h;
}

} // namespace

TEST(BusyPlay, StaysWithinEightLuOfOneNoteAndBelowFullScale) {
  Heard note = play("piano-one-note");
  EXPECT_GT(note.shortTerm, -40.0) << "the note was heard";
  EXPECT_LT(note.peak, 0.99f);
  for (const char* script : {"piano-busy", "drums-busy", "piano-swipe", "trumpet-valves"}) {
    Heard busy = play(script);
    EXPECT_LE(busy.shortTerm, note.shortTerm + 8.0) << script;
    EXPECT_LT(busy.peak, 0.99f) << script;
  }
}
