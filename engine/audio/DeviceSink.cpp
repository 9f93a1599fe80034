#include "engine/audio/DeviceSink.h"

#include "engine/audio/Format.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace eng::audio {
namespace {
// 256 frames at 48 kHz: a voice started in a touch handler is heard within 5.3 ms.
constexpr uint16_t kDeviceFrames = 256;
} // namespace

bool DeviceSink::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = kDeviceFrames;
  want.callback = &DeviceSink::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the hardware takes, and the callback always
  // sees the mixer's own format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  frames_ = have.samples;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

DeviceSink::~DeviceSink() {
  // Closing waits for a callback in progress, so the mixer is untouched after this.
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    const double ms = 1000.0 / double(SDL_GetPerformanceFrequency());
    ENG_LOGI("audio",
             "device: %u-frame buffer (%.1f ms), %llu callbacks, longest mix %.3f ms, %llu late",
             unsigned(frames_), 1000.0 * frames_ / kRate, (unsigned long long)callbacks_,
             double(longestMix_) * ms, (unsigned long long)late_);
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceSink::callback(void* self, uint8_t* stream, int bytes) {
  auto* sink = static_cast<DeviceSink*>(self);
  const uint64_t start = SDL_GetPerformanceCounter();
  const size_t frames = size_t(bytes) / (kChannels * sizeof(float));
  sink->mixer_.mix(reinterpret_cast<float*>(stream), frames);
  const uint64_t period = SDL_GetPerformanceFrequency() * frames / kRate;
  if (sink->callbacks_++ > 0 && start - sink->lastStart_ > 2 * period) ++sink->late_;
  sink->lastStart_ = start;
  sink->longestMix_ = std::max(sink->longestMix_, SDL_GetPerformanceCounter() - start);
}

void DeviceSink::advance(double seconds, const std::function<void()>& refill) {
  if (refill) refill();
}

} // namespace eng::audio
