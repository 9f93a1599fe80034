// Audio costs: the master bus's loudness control and limiter on 10 ms, mixing 10 ms of 32 voices,
// decoding a 3 s MP3, and the first play of an effect that is not cached yet (read, decode,
// resample, insert).
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Leveller.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/Pcm.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <lame/lame.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace eng::audio;

// Mono samples with a peak of 0.3, well inside full scale. The count is seconds times rate, cut to
// a whole number: 3 s at 44100 gives 132300.
std::vector<float> sine(double freq, double seconds, int rate) {
  std::vector<float> out(size_t(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = 0.3f * float(std::sin(2.0 * M_PI * freq * double(i) / rate));
  return out;
}

std::vector<uint8_t> mp3(const std::vector<float>& mono, int rate) {
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, rate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 128);
  lame_init_params(lame);
  // LAME's worst case for one encode call is 1.25 bytes per sample plus 7200; the further 16384
  // leave room for the flush. For 132300 samples that is 165375 + 7200 + 16384 = 188959 bytes.
  std::vector<uint8_t> out(mono.size() * 5 / 4 + 7200 + 16384);
  int n = lame_encode_buffer_ieee_float(lame, mono.data(), mono.data(), int(mono.size()),
                                        out.data(), int(out.size()));
  // The encoder holds back samples until a frame is full, so the flush appends the tail right
  // after the first n bytes; without it the end of the sound would be missing.
  n += lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
  out.resize(size_t(n));
  lame_close(lame);
  return out;
}

// 16-bit mono WAV.
std::vector<uint8_t> wav(const std::vector<float>& mono, int rate) {
  std::vector<uint8_t> b;
  // Appends the low `bytes` bytes of v, lowest first, as WAV requires: 48000 in four bytes becomes
  // 80 BB 00 00.
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      b.push_back(uint8_t(v >> (8 * i)));
  };
  uint32_t data = uint32_t(mono.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own eight leading bytes: 36 bytes of remaining header plus the
  // samples, so 96036 for one second at 48000.
  put(36 + data, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // In order: format chunk length, PCM, one channel, sample rate, bytes per second, bytes per
  // frame, bits per sample. The rate and frame size must change together with the sample width.
  put(16, 4), put(1, 2), put(1, 2), put(uint32_t(rate), 4), put(uint32_t(rate * 2), 4), put(2, 2),
      put(16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(data, 4);
  // A sample of 0.3 is stored as 9830. Going through int16_t keeps the two's complement bits of
  // negative samples.
  for (float s : mono)
    put(uint16_t(int16_t(std::lround(s * 32767.0f))), 2);
  return b;
}

std::string tempDir() {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/pipit-audio-bench-XXXXXX";
  return mkdtemp(pattern) ? pattern : "/tmp";
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// One master-bus stage (`Stage::process(float*, frames)`) over 10 ms blocks (480 stereo frames) of
// a noise-like mix at `level`, the noise seeded with `seed`.
template <class Stage> void busStage10ms(benchmark::State& state, float level, uint32_t seed) {
  std::vector<float> source(480 * 2 * 100);
  uint32_t s = seed;
  for (float& v : source) {
    s = s * 1664525u + 1013904223u;
    v = level * (float(s >> 8) / float(1 << 24) * 2 - 1);
  }
  Stage stage;
  std::vector<float> block(480 * 2);
  size_t at = 0;
  for (auto _ : state) {
    std::copy_n(source.begin() + std::ptrdiff_t(at), block.size(), block.begin());
    at = (at + block.size()) % source.size();
    stage.process(block.data(), 480);
    benchmark::DoNotOptimize(block.data());
  }
}

// The master limiter: arg 0 a quiet mix it passes, arg 1 a loud one it keeps turning down.
void BM_Limiter10ms(benchmark::State& state) {
  busStage10ms<Limiter>(state, state.range(0) ? 3.0f : 0.5f, 1);
}
BENCHMARK(BM_Limiter10ms)->Arg(0)->Arg(1);

// The loudness control: arg 0 quiet, arg 1 loud.
void BM_Leveller10ms(benchmark::State& state) {
  busStage10ms<Leveller>(state, state.range(0) ? 0.8f : 0.05f, 7);
}
BENCHMARK(BM_Leveller10ms)->Arg(0)->Arg(1);

// 32 voices at assorted pitches and pans, looping so none ends during the run.
void BM_Mix32Voices10ms(benchmark::State& state) {
  std::string error;
  auto pcm = Pcm::decode(
      std::make_shared<const std::vector<uint8_t>>(wav(sine(440, 1.0, 48000), 48000)), error);
  Mixer mixer;
  // All voices share one decoded clip. With arg 1 the pitch runs from 0.5 to 2.05; pan runs from
  // -1 to 0.9375 with either argument.
  for (uint32_t i = 0; i < 32; ++i)
    mixer.add(Voice(i + 1, pcm,
                    VoiceParams{true, state.range(0) ? 0.5f + 0.05f * float(i) : 1.0f,
                                -1.0f + float(i) / 16.0f, 0.5f}));
  std::vector<float> out(480 * 2);
  for (auto _ : state) {
    mixer.mix(out.data(), 480);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(state.range(0) ? "pitched" : "pitch 1");
}
BENCHMARK(BM_Mix32Voices10ms)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Decode3sMp3(benchmark::State& state) {
  int rate = int(state.range(0));
  // Encoded once before the loop, so only decoding is timed.
  auto bytes = std::make_shared<const std::vector<uint8_t>>(mp3(sine(440, 3.0, rate), rate));
  for (auto _ : state) {
    std::string error;
    auto pcm = Pcm::decode(bytes, error);
    benchmark::DoNotOptimize(pcm->frames());
  }
  state.SetLabel(rate == 48000 ? "48 kHz (no resampling)" : "44.1 kHz (resampled)");
}
BENCHMARK(BM_Decode3sMp3)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

// A 1 s 44.1 kHz MP3 effect played with an empty cache each time: file read, decode, resample,
// cache insert and voice start.
void BM_FirstPlayOfUncachedEffect(benchmark::State& state) {
  std::string dir = tempDir();
  writeFile(dir + "/note.mp3", mp3(sine(523.25, 1.0, 44100), 44100));
  // Lets the bare name note.mp3 below resolve to the file just written.
  eng::files::setSearchPaths({dir});
  AudioSystem system;
  system.init(Output::Headless);
  for (auto _ : state) {
    // Clearing inside the loop makes every play miss the cache; without it only the first pass
    // would read and decode.
    system.effectCache().clear();
    uint32_t id = system.playEffect("note.mp3", {});
    benchmark::DoNotOptimize(id);
    // Stopping the one-second effect is left untimed, and keeps voices from piling up over the
    // iterations.
    state.PauseTiming();
    system.stopAllEffects();
    system.advance(0.01);
    state.ResumeTiming();
  }
  system.shutdown();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FirstPlayOfUncachedEffect)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
