// The tap-latency bench's known-delay probe: opens SDL's audio device as the game's device sink
// does (48 kHz, stereo float, 256-frame buffers, the callback writing straight into the device's
// buffer) and, at moments it picks itself, starts a 50 ms tone a known delay later. It prints
// each moment ("tap SECONDS", CLOCK_MONOTONIC) on stdout and, at the end, a line for each
// callback into the file given with --callbacks: the time it began and 1 where it started a tone,
// so the bench can check its clock against the callbacks' own times and its measured delays
// against the true ones.
//   latency_probe [--taps N] [--delay-ms D] [--callbacks FILE]
#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 256;
constexpr int kToneFrames = kRate / 20;

double monotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void sleepSeconds(double s) {
  if (s <= 0) return;
  timespec ts{time_t(s), long((s - double(time_t(s))) * 1e9)};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

struct Probe {
  std::atomic<bool> start{false};
  int toneLeft = 0;
  // Sized up front: the callback never allocates.
  std::vector<double> callbacks;
  std::vector<char> toneStarts;
  size_t used = 0;
};

void callback(void* user, Uint8* stream, int bytes) {
  auto* probe = static_cast<Probe*>(user);
  const bool start = probe->start.exchange(false);
  if (probe->used < probe->callbacks.size()) {
    probe->callbacks[probe->used] = monotonicSeconds();
    probe->toneStarts[probe->used++] = start ? 1 : 0;
  }
  auto* out = reinterpret_cast<float*>(stream);
  const int frames = bytes / int(2 * sizeof(float));
  if (start) probe->toneLeft = kToneFrames;
  for (int i = 0; i < frames; ++i) {
    const float v = probe->toneLeft > 0 ? 0.5f : 0.0f;
    if (probe->toneLeft > 0) --probe->toneLeft;
    out[2 * i] = v;
    out[2 * i + 1] = v;
  }
}

} // namespace

int main(int argc, char** argv) {
  int taps = 20;
  double delay = 0;
  std::string callbacksFile;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--taps")
      taps = std::atoi(argv[i + 1]);
    else if (arg == "--delay-ms")
      delay = std::atof(argv[i + 1]) / 1000.0;
    else if (arg == "--callbacks")
      callbacksFile = argv[i + 1];
  }
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "latency_probe: no audio: %s\n", SDL_GetError());
    return 1;
  }
  Probe probe;
  probe.callbacks.resize(size_t(taps + 10) * 200);
  probe.toneStarts.resize(probe.callbacks.size());
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kFrames;
  want.callback = &callback;
  want.userdata = &probe;
  SDL_AudioSpec have{};
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    std::fprintf(stderr, "latency_probe: no audio device: %s\n", SDL_GetError());
    return 1;
  }
  SDL_PauseAudioDevice(device, 0);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> gap(0.25, 0.35);
  sleepSeconds(0.3);
  for (int i = 0; i < taps; ++i) {
    sleepSeconds(gap(random));
    std::printf("tap %.6f\n", monotonicSeconds());
    std::fflush(stdout);
    sleepSeconds(delay);
    probe.start = true;
  }
  sleepSeconds(0.3);
  SDL_CloseAudioDevice(device);
  SDL_Quit();
  if (!callbacksFile.empty()) {
    FILE* f = std::fopen(callbacksFile.c_str(), "w");
    if (!f) return 1;
    for (size_t i = 0; i < probe.used; ++i)
      std::fprintf(f, "%.6f %d\n", probe.callbacks[i], int(probe.toneStarts[i]));
    std::fclose(f);
  }
  return 0;
}
